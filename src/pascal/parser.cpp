/*
 * Turns script text into a syntax tree in a single pass by recursive descent, with one method for
 * each grammar rule and one token of lookahead beyond the current one. Names, types and operators
 * go to the resolver as soon as they are read, so declarations take effect in source order and the
 * nodes come back already typed. Calls such as BeginBody and EndBody, EnterLoop and LeaveLoop, or
 * BeginWith and EndWith have to stay paired around the text they cover. The first error throws and
 * leaves open pairs unclosed, so parsing cannot resume after it. ParseProgram reads a whole
 * script, and ParseSignatureText reads one routine heading.
 */
#include "pascal/parser.h"

#include <iterator>
#include <map>
#include <set>
#include <unordered_set>

#include "pascal/builtins.h"

namespace zkv::pascal {

// Bounds the recursion, so that deeply nested input ends in a compile error instead of exhausting
// the native stack. Types, statements, expressions and factors share one counter: each pair of
// parentheses costs two levels, one in ParseExpression and one in ParseFactor.
class TParser::TNestingGuard {
 public:
  explicit TNestingGuard(TParser& p) : p_(p) {
    if (++p_.nesting_ > kMaxNesting) p_.Fail(msg::kNestingTooDeep);
  }
  ~TNestingGuard() { --p_.nesting_; }
  // A copy would lower the counter a second time when it was destroyed.
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;

 private:
  TParser& p_;
};

// Reading the first token here sets up the rule the parse methods rely on: on entry tok_ is the
// first token not yet consumed. A lexical error in that token is therefore thrown from the
// constructor.
TParser::TParser(std::string_view source, TResolver& resolver) : lexer_(source), resolver_(resolver) { Next(); }

void TParser::Next() {
  if (hasPeek_) {
    // The swap leaves the old token in peek_, which is harmless because hasPeek_ is cleared and
    // the next Peek overwrites it.
    std::swap(tok_, peek_);
    hasPeek_ = false;
  } else {
    lexer_.Next(tok_);
  }
}

// Reads ahead at most once: repeated calls return the same token until Next takes it. The
// reference is to peek_, so it should not be kept across a Next.
const TToken& TParser::Peek() {
  if (!hasPeek_) {
    lexer_.Next(peek_);
    hasPeek_ = true;
  }
  return peek_;
}

bool TParser::Accept(TTokenKind k) {
  if (tok_.kind != k) return false;
  Next();
  return true;
}

// Does not return; ParseType, for one, has no return after its default branch. Code that needs
// another position, or its own text even at the end of the file, calls TResolver::Fail directly.
void TParser::Fail(std::string_view message) const {
  if (tok_.kind == TTokenKind::EndOfFile) TResolver::Fail(tok_.pos, msg::kUnexpectedEof);
  TResolver::Fail(tok_.pos, message);
}

void TParser::Expect(TTokenKind k, std::string_view message) {
  if (!Accept(k)) Fail(message);
}

TToken TParser::ExpectIdent() {
  if (tok_.kind != TTokenKind::Identifier) Fail(msg::kIdentifierExpected);
  // Copied before Next replaces tok_, so that callers keep both the text and the position of the
  // name.
  TToken t = tok_;
  Next();
  return t;
}

// ---- declarations --------------------------------------------------------

void TParser::ParseProgram() {
  // The program heading is optional and its name is dropped.
  if (Accept(TTokenKind::KwProgram)) {
    ExpectIdent();
    Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
  }
  if (Accept(TTokenKind::KwUses)) ParseUses();
  // Sections may come in any order and repeat. As names are resolved while parsing, a routine has
  // to be declared, at least as forward, before the text that calls it.
  for (;;) {
    if (Accept(TTokenKind::KwVar)) {
      ParseVarSection();
    } else if (Accept(TTokenKind::KwConst)) {
      ParseConstSection();
    } else if (Accept(TTokenKind::KwType)) {
      ParseTypeSection();
    } else if (At(TTokenKind::KwFunction) || At(TTokenKind::KwProcedure)) {
      ParseRoutine();
    } else {
      break;
    }
  }
  const TSourcePos beginPos = tok_.pos;
  Expect(TTokenKind::KwBegin, msg::kBeginExpected);
  resolver_.BeginMain(beginPos);
  // ParseCompoundRest also consumes the last END, so the current token should now be the period. A
  // script that stops right there is told that the period is missing, not that the file ended. The
  // period is not consumed, so the text after it is never even split into tokens.
  TStmtPtr body = ParseCompoundRest(beginPos);
  // Whatever follows "end." is not part of the program.
  if (tok_.kind != TTokenKind::Period) TResolver::Fail(tok_.pos, msg::kPeriodExpected);
  resolver_.Finish();
  resolver_.EndMain(std::move(body));
}

// Unit names are checked for form only and then dropped; nothing is looked up or loaded.
void TParser::ParseUses() {
  do {
    ExpectIdent();
  } while (Accept(TTokenKind::Comma));
  Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
}

// Serves both global and local variables: where they land depends on what the resolver has open.
// The section needs at least one name and ends at the first token that is not an identifier.
void TParser::ParseVarSection() {
  if (!At(TTokenKind::Identifier)) Fail(msg::kIdentifierExpected);
  while (At(TTokenKind::Identifier)) {
    std::vector<TToken> names{ExpectIdent()};
    while (Accept(TTokenKind::Comma)) names.push_back(ExpectIdent());
    Expect(TTokenKind::Colon, msg::kColonExpected);
    const TType* t = ParseType();
    // Declared only after the type has been read, so the type cannot refer to the variables of its
    // own group. They all share one type object.
    for (const TToken& n : names) resolver_.DeclareVariable(n, t);
    Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
  }
}

void TParser::ParseConstSection() {
  if (!At(TTokenKind::Identifier)) Fail(msg::kIdentifierExpected);
  while (At(TTokenKind::Identifier)) {
    const TToken name = ExpectIdent();
    const TType* declared = nullptr;
    if (Accept(TTokenKind::Colon)) declared = ParseType();
    Expect(TTokenKind::Equal, msg::kEqualsExpected);
    TExprPtr value = ParseExpression();
    if (declared != nullptr) {
      value = resolver_.Coerce(std::move(value), declared);
      // A constant that still has another type after Coerce is narrowed to the declared ordinal
      // type and relabelled, so that its stored value and its type agree from here on.
      if (value->IsConstant() && value->type != declared && declared->IsOrdinal()) {
        auto& c = static_cast<TConstExpr&>(*value);
        c.value.i = NarrowOrdinal(c.value.i, declared);
        c.type = declared;
      }
    }
    // The name is declared after its value was parsed, so a constant cannot be defined in terms of
    // itself.
    resolver_.DeclareConstant(name, std::move(value));
    Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
  }
}

void TParser::ParseTypeSection() {
  if (!At(TTokenKind::Identifier)) Fail(msg::kIdentifierExpected);
  while (At(TTokenKind::Identifier)) {
    const TToken name = ExpectIdent();
    Expect(TTokenKind::Equal, msg::kEqualsExpected);
    // The argument is evaluated first, so the new name is not yet declared while its own
    // definition is being read.
    resolver_.DeclareType(name, ParseType());
    Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
  }
}

const TType* TParser::ParseType() {
  const TNestingGuard guard(*this);
  switch (tok_.kind) {
    case TTokenKind::Identifier: {
      const TToken name = tok_;
      Next();
      return resolver_.LookupType(name);
    }
    case TTokenKind::KwArray: Next(); return ParseArrayType();
    case TTokenKind::KwRecord: Next(); return ParseRecordType();
    case TTokenKind::KwSet: {
      const TSourcePos pos = tok_.pos;
      Next();
      Expect(TTokenKind::KwOf, msg::kOfExpected);
      // An identifier can be a type name or the low bound of a range, and only the next token
      // tells: "set of TColor" goes to ParseType, "set of Red..Blue" to ParseRange.
      if (At(TTokenKind::Identifier) && Peek().kind != TTokenKind::DotDot) {
        return resolver_.MakeSetType(ParseType(), pos);
      }
      std::int64_t low = 0;
      std::int64_t high = 0;
      const TType* base = nullptr;
      ParseRange(low, high, &base);
      // Only the base type is passed on, not the bounds: "set of 1..10" becomes a set of Byte, and
      // a range of enumeration values becomes a set of the whole enumeration.
      return resolver_.MakeSetType(base->IsInteger() ? &types::kByte : base, pos);
    }
    case TTokenKind::LParen: {
      Next();
      std::vector<TToken> names{ExpectIdent()};
      while (Accept(TTokenKind::Comma)) names.push_back(ExpectIdent());
      Expect(TTokenKind::RParen, msg::kClosingParenExpected);
      return resolver_.MakeEnum(names);
    }
    default: Fail(msg::kIdentifierExpected);
  }
}

// lo..hi with constant bounds, or the name of an ordinal type.
void TParser::ParseRange(std::int64_t& low, std::int64_t& high, const TType** elementType) {
  const TSourcePos pos = tok_.pos;
  // One call covers both forms, because ParseIdentifierFactor returns a bare type name as a
  // TTypeRefExpr. An ordinal type used this way supplies its own bounds, as in array[Boolean].
  TExprPtr first = ParseExpression();
  if (const auto* ref = dynamic_cast<const TTypeRefExpr*>(first.get())) {
    if (!ref->referenced->IsOrdinal()) TResolver::Fail(pos, msg::kOrdinalExpected);
    low = ref->referenced->low;
    high = ref->referenced->high;
    *elementType = ref->referenced;
    return;
  }
  // No expression level treats ".." as an operator, so parsing of the low bound stops just before
  // it.
  low = resolver_.ConstOrdinal(*first, pos);
  Expect(TTokenKind::DotDot, msg::Expected("'..'"));
  const TSourcePos hiPos = tok_.pos;
  TExprPtr second = ParseExpression();
  high = resolver_.ConstOrdinal(*second, hiPos);
  *elementType = first->type;
}

const TType* TParser::ParseArrayType() {
  if (!Accept(TTokenKind::LBracket)) {
    Expect(TTokenKind::KwOf, msg::kOfExpected);
    return resolver_.MakeDynArray(ParseType());
  }
  // The position of each dimension is kept because the array types are built only after the
  // element type has been read.
  struct TDim {
    std::int64_t low;
    std::int64_t high;
    TSourcePos pos;
  };
  std::vector<TDim> dims;
  do {
    TDim d{0, 0, tok_.pos};
    const TType* indexType = nullptr;
    ParseRange(d.low, d.high, &indexType);
    dims.push_back(d);
  } while (Accept(TTokenKind::Comma));
  Expect(TTokenKind::RBracket, msg::kClosingBracketExpected);
  Expect(TTokenKind::KwOf, msg::kOfExpected);
  const TType* t = ParseType();
  // Works from the last dimension to the first, since each array is the element type of the one
  // before it. For array[1..2, 0..4] of T it first makes the 0..4 array of T, then the 1..2 array
  // of that. The test runs before the decrement, so the unsigned index stops correctly after 0.
  for (std::size_t k = dims.size(); k-- > 0;) t = resolver_.MakeStaticArray(dims[k].low, dims[k].high, t, dims[k].pos);
  return t;
}

const TType* TParser::ParseRecordType() {
  const TSourcePos pos = tok_.pos;
  std::vector<TField> fields;
  // Ignores case, so the fields X and x count as duplicates, also across separate groups.
  std::unordered_set<std::string, TNameHash, TNameEqual> seen;
  while (At(TTokenKind::Identifier)) {
    std::vector<TToken> names{ExpectIdent()};
    while (Accept(TTokenKind::Comma)) names.push_back(ExpectIdent());
    Expect(TTokenKind::Colon, msg::kColonExpected);
    const TType* t = ParseType();
    for (const TToken& n : names) {
      if (!seen.emplace(n.text).second) TResolver::Fail(n.pos, msg::DuplicateIdentifier(n.text));
      fields.push_back({std::string(n.text), t});
    }
    // The semicolon after the last field is optional, as in "record a: Integer end".
    if (!Accept(TTokenKind::Semicolon)) break;
  }
  Expect(TTokenKind::KwEnd, msg::kEndExpected);
  return resolver_.MakeRecord(std::move(fields), pos);
}

// Reads the heading up to, but not including, its semicolon. The two flags report what was left
// out and leave the verdict to the caller: ParseRoutine may accept a missing result,
// ParseDeclaration does not.
TSignature TParser::ParseHeader(bool& hasParamList, bool& resultOmitted) {
  const bool isFunction = At(TTokenKind::KwFunction);
  Next();
  TSignature sig;
  sig.name = std::string(ExpectIdent().text);
  std::unordered_set<std::string, TNameHash, TNameEqual> seen;
  hasParamList = false;
  resultOmitted = false;
  if (Accept(TTokenKind::LParen)) {
    // Set for an empty list "()" too, so that it can be told apart from a heading without
    // parentheses.
    hasParamList = true;
    if (!At(TTokenKind::RParen)) {
      do {
        // Starts over for each group, so a mode covers only the names up to the next semicolon: in
        // "var a, b: T; c: T" the parameter c is passed by value.
        TParamMode mode = TParamMode::Value;
        if (Accept(TTokenKind::KwVar)) {
          mode = TParamMode::Var;
        } else if (Accept(TTokenKind::KwConst)) {
          mode = TParamMode::Const;
        } else if (At(TTokenKind::Identifier) && SameName(tok_.text, "out") && Peek().kind == TTokenKind::Identifier) {
          // The word "out" is no keyword. It is a mode only when another identifier follows, so
          // "out x: T" has an out parameter x, while "out: T" has a parameter named out.
          Next();
          mode = TParamMode::Out;
        }
        std::vector<TToken> names{ExpectIdent()};
        while (Accept(TTokenKind::Comma)) names.push_back(ExpectIdent());
        Expect(TTokenKind::Colon, msg::kColonExpected);
        const TType* t = ParseType();
        for (const TToken& n : names) {
          if (!seen.emplace(n.text).second) TResolver::Fail(n.pos, msg::DuplicateIdentifier(n.text));
          sig.params.push_back({std::string(n.text), t, mode});
        }
      } while (Accept(TTokenKind::Semicolon));
    }
    Expect(TTokenKind::RParen, msg::kClosingParenExpected);
  }
  if (isFunction) {
    if (Accept(TTokenKind::Colon)) {
      sig.result = ParseType();
      if (sig.result->kind == TTypeKind::Void) Fail(msg::kTypeMismatch);
    } else {
      resultOmitted = true;
    }
  }
  return sig;
}

// Accepts exactly one heading with an optional semicolon and nothing after it. With no forward
// declaration to complete, a function has to state its result type.
TSignature TParser::ParseDeclaration() {
  if (!At(TTokenKind::KwFunction) && !At(TTokenKind::KwProcedure)) Fail(msg::kSyntaxError);
  bool hasParamList = false;
  bool resultOmitted = false;
  TSignature sig = ParseHeader(hasParamList, resultOmitted);
  if (resultOmitted) Fail(msg::kColonExpected);
  Accept(TTokenKind::Semicolon);
  if (!At(TTokenKind::EndOfFile)) TResolver::Fail(tok_.pos, msg::kTrailingText);
  return sig;
}

void TParser::ParseRoutine() {
  bool hasParamList = false;
  bool resultOmitted = false;
  // The current token is still FUNCTION or PROCEDURE, so the name is the one after it. It is noted
  // here because the signature does not carry its position.
  const TSourcePos namePos = Peek().pos;
  TSignature sig = ParseHeader(hasParamList, resultOmitted);
  if (resultOmitted) {
    // Only the body of a forward-declared function may leave its result out.
    const TNameRef ref = resolver_.Lookup(sig.name);
    const bool completesForward = ref.kind == TNameRef::TKind::Symbol && ref.symbol->kind == TSymbolKind::Routine &&
                                  ref.symbol->routine->forward && ref.symbol->routine->sig.IsFunction();
    if (!completesForward) Fail(msg::kColonExpected);
  }
  Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
  bool isForward = false;
  // Also not a keyword. There is no ambiguity, since a body can only start with VAR, CONST, TYPE
  // or BEGIN, never with an identifier.
  if (At(TTokenKind::Identifier) && SameName(tok_.text, "forward")) {
    Next();
    Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
    isForward = true;
  }
  TRoutine* r = resolver_.DeclareRoutine(std::move(sig), namePos, isForward, hasParamList);
  // A null result means that no body is to be read, and the parser goes on with the next section.
  if (r == nullptr) return;
  resolver_.BeginBody(r);
  // Functions and procedures are missing from this loop on purpose of the grammar: routines do not
  // nest, and one found here fails with kBeginExpected.
  for (;;) {
    if (Accept(TTokenKind::KwVar)) {
      ParseVarSection();
    } else if (Accept(TTokenKind::KwConst)) {
      ParseConstSection();
    } else if (Accept(TTokenKind::KwType)) {
      ParseTypeSection();
    } else {
      break;
    }
  }
  const TSourcePos beginPos = tok_.pos;
  Expect(TTokenKind::KwBegin, msg::kBeginExpected);
  TStmtPtr body = ParseCompoundRest(beginPos);
  Expect(TTokenKind::Semicolon, msg::kSemicolonExpected);
  resolver_.EndBody(r, std::move(body));
}

// ---- statements ----------------------------------------------------------

TStmtPtr TParser::ParseCompoundRest(TSourcePos pos) {
  // The caller has consumed BEGIN; this consumes the matching END. Empty statements come back as
  // null and are not stored, so "begin ; ; end" gives a block without items.
  auto block = std::make_unique<TBlockStmt>(pos);
  for (;;) {
    if (TStmtPtr s = ParseStatement()) block->items.push_back(std::move(s));
    if (Accept(TTokenKind::Semicolon)) continue;
    if (Accept(TTokenKind::KwEnd)) break;
    Fail(msg::kSemicolonExpected);
  }
  return block;
}

// Unlike ParseCompoundRest, it leaves the closing token in place, so that ParseTry can see which
// of its two ended the list. Callers with a single closing token pass it twice.
std::unique_ptr<TBlockStmt> TParser::ParseStatementList(TSourcePos pos, TTokenKind end1, TTokenKind end2) {
  auto block = std::make_unique<TBlockStmt>(pos);
  for (;;) {
    if (TStmtPtr s = ParseStatement()) block->items.push_back(std::move(s));
    if (Accept(TTokenKind::Semicolon)) continue;
    if (At(end1) || At(end2)) break;
    Fail(msg::kSemicolonExpected);
  }
  return block;
}

// Returns null for an empty statement without consuming anything, so the caller checks the token
// that follows. Branches and loop bodies in the tree can therefore be null, as in "if a then else
// b".
TStmtPtr TParser::ParseStatement() {
  const TNestingGuard guard(*this);
  const TSourcePos pos = tok_.pos;
  switch (tok_.kind) {
    case TTokenKind::KwBegin: Next(); return ParseCompoundRest(pos);
    case TTokenKind::KwIf: return ParseIf();
    case TTokenKind::KwWhile: return ParseWhile();
    case TTokenKind::KwRepeat: return ParseRepeat();
    case TTokenKind::KwFor: return ParseFor();
    case TTokenKind::KwCase: return ParseCase();
    case TTokenKind::KwTry: return ParseTry();
    case TTokenKind::KwWith: return ParseWith();
    case TTokenKind::Identifier: return ParseSimpleStatement();
    case TTokenKind::Semicolon:
    case TTokenKind::KwEnd:
    case TTokenKind::KwUntil:
    case TTokenKind::KwElse:
    case TTokenKind::KwExcept:
    case TTokenKind::KwFinally: return nullptr;  // empty statement
    case TTokenKind::EndOfFile: Fail(msg::kUnexpectedEof);
    default: Fail(msg::kSyntaxError);
  }
}

TStmtPtr TParser::ParseSimpleStatement() {
  const TToken first = tok_;
  const TSourcePos pos = first.pos;
  const bool isJump = SameName(first.text, "break") || SameName(first.text, "continue") || SameName(first.text, "exit");
  // These words are ordinary identifiers: a variable or routine that the script declares under the
  // same name takes precedence over the jump.
  if (isJump && resolver_.Lookup(first.text).kind == TNameRef::TKind::None) {
    Next();
    if (SameName(first.text, "exit")) {
      if (Accept(TTokenKind::LParen)) Expect(TTokenKind::RParen, msg::kClosingParenExpected);
      return std::make_unique<TJumpStmt>(pos, TFlow::Exit);
    }
    // Only break and continue need an enclosing loop; exit has already returned above.
    if (!resolver_.InLoop()) TResolver::Fail(pos, msg::kNotInALoop);
    return std::make_unique<TJumpStmt>(pos, SameName(first.text, "break") ? TFlow::Break : TFlow::Continue);
  }
  if (Peek().kind == TTokenKind::Assign) {
    // Has to come before ParseIdentifierFactor, which would turn the function's name into a call
    // instead of its result variable. A null result means the name is an ordinary target.
    if (TExprPtr result = resolver_.FunctionResultFor(first.text, pos)) {
      // The first call skips the name, the second the assignment sign.
      Next();
      Next();
      return resolver_.MakeAssign(std::move(result), ParseExpression(), pos);
    }
  }
  TExprPtr target = ParseIdentifierFactor();
  if (Accept(TTokenKind::Assign)) return resolver_.MakeAssign(std::move(target), ParseExpression(), pos);
  // Catches "x = 5" written for "x := 5" and names the likely mistake, which is clearer than an
  // error about a call.
  if (At(TTokenKind::Equal) && !target->IsCall()) Fail(msg::kAssignmentExpected);
  return resolver_.MakeCallStmt(std::move(target), pos);
}

TStmtPtr TParser::ParseIf() {
  auto s = std::make_unique<TIfStmt>(tok_.pos);
  Next();
  s->cond = resolver_.Condition(ParseExpression());
  Expect(TTokenKind::KwThen, msg::kThenExpected);
  s->then = ParseStatement();
  // An ELSE belongs to the nearest IF: in "if a then if b then s else t" the inner call takes it
  // before the outer one looks.
  if (Accept(TTokenKind::KwElse)) s->otherwise = ParseStatement();
  return s;
}

TStmtPtr TParser::ParseWhile() {
  auto s = std::make_unique<TWhileStmt>(tok_.pos);
  Next();
  s->cond = resolver_.Condition(ParseExpression());
  Expect(TTokenKind::KwDo, msg::kDoExpected);
  // The loop covers only the body; LeaveLoop restores the outer state, so that a later break
  // outside any loop is refused.
  resolver_.EnterLoop();
  s->body = ParseStatement();
  resolver_.LeaveLoop();
  return s;
}

TStmtPtr TParser::ParseRepeat() {
  auto s = std::make_unique<TRepeatStmt>(tok_.pos);
  Next();
  resolver_.EnterLoop();
  s->body = ParseStatementList(s->pos, TTokenKind::KwUntil, TTokenKind::KwUntil);
  resolver_.LeaveLoop();
  Expect(TTokenKind::KwUntil, msg::kUntilExpected);
  s->cond = resolver_.Condition(ParseExpression());
  return s;
}

TStmtPtr TParser::ParseFor() {
  const TSourcePos pos = tok_.pos;
  Next();
  if (!At(TTokenKind::Identifier)) Fail(msg::kIdentifierExpected);
  const TSourcePos varPos = tok_.pos;
  TExprPtr var = ParseIdentifierFactor();
  resolver_.CheckForVariable(*var, varPos);
  Expect(TTokenKind::Assign, msg::kAssignmentExpected);
  // Both bounds are parsed before BeginForBody, so they are resolved outside the body's
  // restrictions on the loop variable.
  TExprPtr from = ParseExpression();
  bool down = false;
  if (Accept(TTokenKind::KwDownto)) {
    down = true;
  } else {
    Expect(TTokenKind::KwTo, msg::kToExpected);
  }
  TExprPtr to = ParseExpression();
  Expect(TTokenKind::KwDo, msg::kDoExpected);
  resolver_.EnterLoop();
  // The resolver gets a reference to the node, which this method owns until MakeFor; it therefore
  // has to stay in place until EndForBody.
  resolver_.BeginForBody(*var);
  TStmtPtr body = ParseStatement();
  resolver_.EndForBody();
  resolver_.LeaveLoop();
  return resolver_.MakeFor(std::move(var), std::move(from), std::move(to), down, std::move(body), pos);
}

TStmtPtr TParser::ParseCase() {
  auto s = std::make_unique<TCaseStmt>(tok_.pos);
  Next();
  s->selector = ParseExpression();
  const TType* st = s->selector->type;
  s->isString = st->kind == TTypeKind::String;
  if (!s->isString && !st->IsOrdinal()) TResolver::Fail(s->selector->pos, msg::kOrdinalExpected);
  Expect(TTokenKind::KwOf, msg::kOfExpected);
  // Labels seen so far, to refuse a label that an earlier one already covers
  // (the first would silently win): ordinal ranges by their low end.
  std::map<std::int64_t, std::int64_t> ordinalLabels;
  // Compares exact text, so 'a' and 'A' are different labels.
  std::set<std::string> stringLabels;
  while (!At(TTokenKind::KwElse) && !At(TTokenKind::KwEnd)) {
    TCaseStmt::TBranch branch;
    do {
      const TSourcePos lpos = tok_.pos;
      TExprPtr low = ParseExpression();
      if (s->isString) {
        low = resolver_.Coerce(std::move(low), &types::kString, lpos);
        if (!low->IsConstant()) TResolver::Fail(lpos, msg::kConstantExpected);
        const std::string& label = static_cast<const TConstExpr&>(*low).value.s;
        if (!stringLabels.insert(label).second) TResolver::Fail(lpos, msg::kDuplicateCaseLabel);
        branch.strings.push_back(label);
        // In a do-while loop this jumps to the condition, not to the top, so the comma is still
        // consumed and the next label is read.
        continue;
      }
      // Enumeration labels need the very type of the selector; for other ordinals the same kind is
      // enough.
      const bool family = low->type->kind == st->kind && (st->kind != TTypeKind::Enum || low->type == st);
      if (!family) TResolver::Fail(lpos, msg::kTypeMismatch);
      TCaseStmt::TRange range{resolver_.ConstOrdinal(*low, lpos), 0};
      // A single label is stored as a range of one value: 7 becomes 7..7.
      range.high = range.low;
      if (Accept(TTokenKind::DotDot)) {
        const TSourcePos hpos = tok_.pos;
        TExprPtr high = ParseExpression();
        if (high->type->kind != st->kind) TResolver::Fail(hpos, msg::kTypeMismatch);
        range.high = resolver_.ConstOrdinal(*high, hpos);
      }
      // A reversed range such as 5..3 covers no value, so it takes no part in the overlap check,
      // yet it stays in the branch.
      if (range.low <= range.high) {
        // The stored ranges never overlap each other, so only the neighbours of the new low end
        // can collide. With 1..3 and 10..12 stored, 3..5 hits the previous range because 3 >= 3,
        // and 5..10 hits the next one because 10 <= 10.
        auto next = ordinalLabels.upper_bound(range.low);
        const bool overlapsNext = next != ordinalLabels.end() && next->first <= range.high;
        const bool overlapsPrevious = next != ordinalLabels.begin() && std::prev(next)->second >= range.low;
        if (overlapsNext || overlapsPrevious) TResolver::Fail(lpos, msg::kDuplicateCaseLabel);
        ordinalLabels.emplace(range.low, range.high);
      }
      branch.ranges.push_back(range);
    } while (Accept(TTokenKind::Comma));
    Expect(TTokenKind::Colon, msg::kColonExpected);
    branch.body = ParseStatement();
    s->branches.push_back(std::move(branch));
    if (!Accept(TTokenKind::Semicolon)) break;
  }
  if (Accept(TTokenKind::KwElse)) {
    // ELSE takes a whole statement list up to END, without needing BEGIN.
    s->otherwise = ParseStatementList(tok_.pos, TTokenKind::KwEnd, TTokenKind::KwEnd);
  }
  Expect(TTokenKind::KwEnd, msg::kEndExpected);
  return s;
}

TStmtPtr TParser::ParseTry() {
  auto s = std::make_unique<TTryStmt>(tok_.pos);
  Next();
  s->body = ParseStatementList(s->pos, TTokenKind::KwExcept, TTokenKind::KwFinally);
  if (Accept(TTokenKind::KwFinally)) {
    s->isFinally = true;
  } else {
    Expect(TTokenKind::KwExcept, msg::kExceptExpected);
  }
  // Holds either the EXCEPT or the FINALLY part; one statement cannot have both, as this list ends
  // only at END.
  s->handler = ParseStatementList(tok_.pos, TTokenKind::KwEnd, TTokenKind::KwEnd);
  Expect(TTokenKind::KwEnd, msg::kEndExpected);
  return s;
}

TStmtPtr TParser::ParseWith() {
  const TSourcePos pos = tok_.pos;
  Next();
  std::vector<std::unique_ptr<TWithStmt>> withs;
  do {
    auto w = std::make_unique<TWithStmt>(pos);
    const TSourcePos rpos = tok_.pos;
    w->record = ParseExpression();
    // Opened before the next record is parsed, so in "with a, b do" the name b may already be a
    // field of a.
    w->refSlot = resolver_.BeginWith(*w->record, rpos);
    withs.push_back(std::move(w));
  } while (Accept(TTokenKind::Comma));
  Expect(TTokenKind::KwDo, msg::kDoExpected);
  TStmtPtr body = ParseStatement();
  // Builds the nesting from the inside out: "with a, b do s" first wraps s in the node for b, then
  // that in the node for a. Each step closes one BeginWith.
  for (std::size_t k = withs.size(); k-- > 0;) {
    resolver_.EndWith();
    withs[k]->body = std::move(body);
    body = std::move(withs[k]);
  }
  return body;
}

// ---- expressions ---------------------------------------------------------

TExprPtr TParser::ParseExpression() {
  // Comparisons bind loosest, below AND and OR: "x > 0 and y" is read as x > (0 and y), so
  // conditions joined by AND need parentheses.
  const TNestingGuard guard(*this);
  TExprPtr left = ParseSimpleExpression();
  for (;;) {
    TBinOp op;
    switch (tok_.kind) {
      case TTokenKind::Equal: op = TBinOp::Eq; break;
      case TTokenKind::NotEqual: op = TBinOp::Ne; break;
      case TTokenKind::Less: op = TBinOp::Lt; break;
      case TTokenKind::LessEqual: op = TBinOp::Le; break;
      case TTokenKind::Greater: op = TBinOp::Gt; break;
      case TTokenKind::GreaterEqual: op = TBinOp::Ge; break;
      case TTokenKind::KwIn: op = TBinOp::In; break;
      default: return left;
    }
    const TSourcePos pos = tok_.pos;
    Next();
    // Each result becomes the left operand of the next operator, so "a = b = c" is (a = b) = c.
    // The position passed is that of the operator.
    left = resolver_.MakeBinary(op, std::move(left), ParseSimpleExpression(), pos);
  }
}

TExprPtr TParser::ParseSimpleExpression() {
  // Signs bind to their factor (ParseFactor), so -16 shr 28 shifts -16.
  TExprPtr left = ParseTerm();
  // Groups from the left as well: 10 - 3 - 2 is (10 - 3) - 2, which is 5.
  for (;;) {
    TBinOp op;
    switch (tok_.kind) {
      case TTokenKind::Plus: op = TBinOp::Add; break;
      case TTokenKind::Minus: op = TBinOp::Sub; break;
      case TTokenKind::KwOr: op = TBinOp::Or; break;
      case TTokenKind::KwXor: op = TBinOp::Xor; break;
      default: return left;
    }
    const TSourcePos pos = tok_.pos;
    Next();
    left = resolver_.MakeBinary(op, std::move(left), ParseTerm(), pos);
  }
}

TExprPtr TParser::ParseTerm() {
  TExprPtr left = ParseFactor();
  // All these operators share one level: 8 div 2 * 4 is (8 div 2) * 4, which is 16.
  for (;;) {
    TBinOp op;
    switch (tok_.kind) {
      case TTokenKind::Star: op = TBinOp::Mul; break;
      case TTokenKind::Slash: op = TBinOp::Divide; break;
      case TTokenKind::KwDiv: op = TBinOp::IntDiv; break;
      case TTokenKind::KwMod: op = TBinOp::Mod; break;
      case TTokenKind::KwAnd: op = TBinOp::And; break;
      case TTokenKind::KwShl: op = TBinOp::Shl; break;
      case TTokenKind::KwShr: op = TBinOp::Shr; break;
      default: return left;
    }
    const TSourcePos pos = tok_.pos;
    Next();
    left = resolver_.MakeBinary(op, std::move(left), ParseFactor(), pos);
  }
}

TExprPtr TParser::ParseFactor() {
  // Needed besides the guard in ParseExpression, because a run of NOT or signs recurses straight
  // into this method.
  const TNestingGuard guard(*this);
  const TSourcePos pos = tok_.pos;
  switch (tok_.kind) {
    case TTokenKind::IntegerLit: {
      const std::int64_t v = tok_.integer;
      Next();
      return resolver_.MakeInteger(v, pos);
    }
    case TTokenKind::RealLit: {
      const double v = tok_.real;
      Next();
      return resolver_.MakeReal(v, pos);
    }
    case TTokenKind::StringLit: {
      // Moved out before Next replaces the token; the token's own text is not needed again.
      std::string s = std::move(tok_.str);
      Next();
      return resolver_.MakeString(std::move(s), pos);
    }
    case TTokenKind::LParen: {
      Next();
      TExprPtr e = ParseExpression();
      Expect(TTokenKind::RParen, msg::kClosingParenExpected);
      return e;
    }
    // Takes a single factor, so "not a = b" means (not a) = b.
    case TTokenKind::KwNot: Next(); return resolver_.MakeNot(ParseFactor(), pos);
    case TTokenKind::Minus: Next(); return resolver_.MakeNegate(ParseFactor(), pos);
    case TTokenKind::Plus: Next(); return ParseFactor();
    case TTokenKind::LBracket: return ParseSetConstructor();
    case TTokenKind::Identifier: return ParseIdentifierFactor();
    default: Fail(msg::kSyntaxError);
  }
}

TExprPtr TParser::ParseIdentifierFactor() {
  const TToken name = tok_;
  const TNameRef ref = resolver_.Lookup(name.text);
  if (ref.kind == TNameRef::TKind::None) TResolver::Fail(name.pos, msg::UnknownIdentifier(name.text));
  Next();
  TExprPtr e;
  if (ref.IsType()) {
    // Without parentheses a type name is a reference and returns at once, which ParseRange relies
    // on. With them it is a cast, and the result may still take a field or index below.
    if (!Accept(TTokenKind::LParen)) return resolver_.MakeTypeRef(ref.symbol->type, name.pos);
    TExprPtr inner = ParseExpression();
    Expect(TTokenKind::RParen, msg::kClosingParenExpected);
    e = resolver_.MakeCast(ref.symbol->type, std::move(inner), name.pos);
  } else if (ref.IsCallable()) {
    std::vector<TExprPtr> args;
    // Parentheses are optional for a call: "f" and "f()" both give an empty argument list.
    if (Accept(TTokenKind::LParen)) {
      if (!At(TTokenKind::RParen)) {
        do {
          args.push_back(ParseExpression());
        } while (Accept(TTokenKind::Comma));
      }
      Expect(TTokenKind::RParen, msg::kClosingParenExpected);
    }
    e = resolver_.MakeCall(ref, std::move(args), name.pos);
  } else {
    e = resolver_.MakeName(ref, name);
  }
  // Applies suffixes from left to right, each to the result so far: a.b[1].c takes field b, then
  // element 1, then field c.
  for (;;) {
    if (At(TTokenKind::Period)) {
      Next();
      e = resolver_.MakeField(std::move(e), ExpectIdent());
    } else if (At(TTokenKind::LBracket)) {
      const TSourcePos pos = tok_.pos;
      Next();
      do {
        // One index is applied per comma, so m[1, 2] builds the same nesting as m[1][2], with both
        // steps reported at the opening bracket.
        e = resolver_.MakeIndex(std::move(e), ParseExpression(), pos);
      } while (Accept(TTokenKind::Comma));
      Expect(TTokenKind::RBracket, msg::kClosingBracketExpected);
    } else {
      return e;
    }
  }
}

TExprPtr TParser::ParseSetConstructor() {
  const TSourcePos pos = tok_.pos;
  Next();
  std::vector<TSetExpr::TItem> items;
  if (!At(TTokenKind::RBracket)) {
    do {
      TSetExpr::TItem item;
      item.low = ParseExpression();
      // For a single element high stays null, which sets [3] apart from [3..3]. An empty
      // constructor passes on no items at all.
      if (Accept(TTokenKind::DotDot)) item.high = ParseExpression();
      items.push_back(std::move(item));
    } while (Accept(TTokenKind::Comma));
  }
  Expect(TTokenKind::RBracket, msg::kClosingBracketExpected);
  return resolver_.MakeSet(std::move(items), pos);
}

TSignature ParseSignatureText(std::string_view text) {
  // Declared before the resolver and the parser that work on it, so it outlives both when the
  // function returns or throws.
  TPascalProgram scratch;
  TResolver resolver(scratch, nullptr, TPascalLimits{});
  TParser parser(text, resolver);
  TSignature sig = parser.ParseDeclaration();
  if (!scratch.types.empty()) {
    // Host and built-in signatures may only use built-in types: nothing may
    // point into the scratch program once it is gone.
    throw TCompileError({1, 1}, std::string(msg::kTypeMismatch));
  }
  return sig;
}

}  // namespace zkv::pascal
