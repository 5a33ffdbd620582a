// Recursive-descent parser of the script language. It reads tokens and asks
// the resolver to build typed nodes as it goes, so one pass compiles a script.
// Every recursion goes through a nesting guard: hostile input gets an error
// message, never a native stack overflow.
#pragma once

#include <string_view>

#include "pascal/lexer.h"
#include "pascal/resolver.h"
#include "pascal/signature.h"

namespace zkv::pascal {

class TParser {
 public:
  static constexpr int kMaxNesting = 200;

  TParser(std::string_view source, TResolver& resolver);

  void ParseProgram();
  // A routine header alone, as host functions are declared:
  // "function Name(A: string; var B: Integer): Boolean;".
  TSignature ParseDeclaration();

 private:
  class TNestingGuard;

  void Next();
  const TToken& Peek();
  bool At(TTokenKind k) const { return tok_.kind == k; }
  bool Accept(TTokenKind k);
  void Expect(TTokenKind k, std::string_view message);
  TToken ExpectIdent();
  [[noreturn]] void Fail(std::string_view message) const;

  void ParseUses();
  void ParseVarSection();
  void ParseConstSection();
  void ParseTypeSection();
  const TType* ParseType();
  const TType* ParseArrayType();
  const TType* ParseRecordType();
  void ParseRange(std::int64_t& low, std::int64_t& high, const TType** elementType);
  TSignature ParseHeader(bool& hasParamList, bool& resultOmitted);
  void ParseRoutine();

  TStmtPtr ParseStatement();
  TStmtPtr ParseCompoundRest(TSourcePos pos);
  std::unique_ptr<TBlockStmt> ParseStatementList(TSourcePos pos, TTokenKind end1, TTokenKind end2);
  TStmtPtr ParseSimpleStatement();
  TStmtPtr ParseIf();
  TStmtPtr ParseWhile();
  TStmtPtr ParseRepeat();
  TStmtPtr ParseFor();
  TStmtPtr ParseCase();
  TStmtPtr ParseTry();
  TStmtPtr ParseWith();

  TExprPtr ParseExpression();
  TExprPtr ParseSimpleExpression();
  TExprPtr ParseTerm();
  TExprPtr ParseFactor();
  TExprPtr ParseIdentifierFactor();
  TExprPtr ParseSetConstructor();

  TLexer lexer_;
  TResolver& resolver_;
  TToken tok_;
  TToken peek_;
  bool hasPeek_ = false;
  int nesting_ = 0;
};

// Parses a declaration such as "procedure Log(Message: string);" on its own;
// throws TCompileError when it is malformed.
TSignature ParseSignatureText(std::string_view text);

}  // namespace zkv::pascal
