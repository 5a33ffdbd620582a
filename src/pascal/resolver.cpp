/*
 * Builds the typed nodes, symbols and types of one program, checking names, types and sizes on the
 * way and throwing TCompileError at the first fault. Names go into the global scope or, between
 * BeginBody and EndBody, into a local one, and variables get their storage slots as they are
 * declared. Expression builders check the operand types, insert conversions, and then fold
 * constant operands into one constant or test the depth of the new node. Statement builders take
 * finished expressions and pick specialised nodes where they can. Finish belongs at the end, since
 * it looks for forward routines that never got a body.
 */
#include "pascal/resolver.h"

#include <algorithm>
#include <limits>

#include "pascal/builtins.h"
#include "pascal/host_binding.h"

namespace zkv::pascal {

namespace {

bool IsSetLike(const TType* t) { return t->kind == TTypeKind::Set || t->kind == TTypeKind::EmptySet; }

// Ordinals that may meet in a comparison, a case label or a set.
bool SameOrdinalFamily(const TType* a, const TType* b) {
  // Enumerations match only as the very same type object, because each declaration makes a type of
  // its own. Other ordinals match by kind alone, so differing bounds do not matter.
  if (a->kind != b->kind) return false;
  if (a->kind == TTypeKind::Enum) return a == b;
  return a->IsOrdinal();
}

TExprPtr ToStr(TExprPtr e) {
  if (e->type->kind != TTypeKind::Char) return e;
  // The position is copied out first, because the node it lives in is handed over in the next
  // statement.
  const TSourcePos p = e->pos;
  return std::make_unique<TUnaryExpr>(TUnaryOp::CharToStr, &types::kString, p, std::move(e));
}

TExprPtr ToReal(TExprPtr e) {
  if (e->type->kind == TTypeKind::Real) return e;
  const TSourcePos p = e->pos;
  return std::make_unique<TUnaryExpr>(TUnaryOp::IntToReal, &types::kReal, p, std::move(e));
}

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
  // Capping at the maximum keeps a huge cell count huge. A wrapped product could come out small
  // and pass the size test in TooManyCells. The test for zero guards the division.
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

template <class Cell>
bool SameVar(const TExpr& a, const TExpr& b) {
  // Slots are numbered separately for locals, globals and references, so equal numbers mean the
  // same variable only within one storage class. The Cell parameter makes both casts ask for the
  // same class.
  const auto* x = dynamic_cast<const TVarExpr<Cell>*>(&a);
  const auto* y = dynamic_cast<const TVarExpr<Cell>*>(&b);
  return x != nullptr && y != nullptr && x->slot == y->slot;
}

}  // namespace

TResolver::TResolver(TPascalProgram& program, const THostFunctionTable* hosts, const TPascalLimits& limits)
    : program_(program), hosts_(hosts), limits_(limits) {
  // Folding a constant runs no loop of the script's: it needs no clock.
  limits_.maxRunTime = {};
}

void TResolver::Fail(TSourcePos pos, std::string_view text) { throw TCompileError(pos, std::string(text)); }

// Nodes and symbols keep raw pointers to these types. Adding at the end of a deque does not move
// its elements, so the pointers hold for as long as the program does.
TType* TResolver::NewType() { return &program_.types.emplace_back(); }

// Outside a routine body, frame slots belong to the main block.
TRoutine& TResolver::Frame() { return current_ != nullptr ? *current_ : program_.main; }

TSymbol* TResolver::Declare(const TToken& name, TSymbol symbol) {
  symbol.name = std::string(name.text);
  // The name is checked against one scope only, so a local may hide a global of the same name,
  // while a second declaration in the same scope fails.
  TSymbol* added = (current_ != nullptr ? locals_ : globals_).Add(std::move(symbol));
  if (added == nullptr) Fail(name.pos, msg::DuplicateIdentifier(name.text));
  return added;
}

// ---- declarations ------------------------------------------------------

void TResolver::DeclareVariable(const TToken& name, const TType* type) {
  TSymbol s;
  s.kind = TSymbolKind::Variable;
  s.type = type;
  if (current_ != nullptr) {
    s.storage = TStorage::Local;
    s.slot = current_->frameSize++;
    // Locals that are value aggregates are listed with their slot and type in inits. Globals need
    // no such entry: the engine makes a default value for each type in program_.globals before the
    // main block runs.
    if (type->IsValueAggregate()) current_->inits.push_back({s.slot, type});
  } else {
    s.storage = TStorage::Global;
    s.slot = static_cast<int>(program_.globals.size());
    program_.globals.push_back(type);
  }
  Declare(name, std::move(s));
}

void TResolver::DeclareConstant(const TToken& name, TExprPtr value) {
  if (!value->IsConstant()) Fail(value->pos, msg::kConstantExpected);
  TSymbol s;
  s.kind = TSymbolKind::Constant;
  s.type = value->type;
  // The cast depends on the check above: a constant expression is a TConstExpr node, which is also
  // what Fold leaves behind for a computed value such as 2 * 3.
  s.value = static_cast<const TConstExpr&>(*value).value;
  Declare(name, std::move(s));
}

void TResolver::DeclareType(const TToken& name, const TType* type) {
  // Anonymous types the script declared get the name they are first given.
  // Such a type was made by this very declaration, so it is found at the end
  // (a scan from the front would make many type declarations quadratic).
  if (type->name.empty()) {
    for (auto owned = program_.types.rbegin(); owned != program_.types.rend(); ++owned) {
      if (&*owned == type) {
        owned->name = std::string(name.text);
        break;
      }
    }
  }
  TSymbol s;
  s.kind = TSymbolKind::Type;
  s.type = type;
  Declare(name, std::move(s));
}

const TType* TResolver::LookupType(const TToken& name) {
  // This is the ordinary name search, so a nearer variable with the same name hides the type and
  // the lookup ends in an error.
  const TNameRef ref = Lookup(name.text);
  if (!ref.IsType()) Fail(name.pos, msg::UnknownType(name.text));
  return ref.symbol->type;
}

// Members become constants in the current scope, valued by position: (Red, Green, Blue) gives 0, 1
// and 2, with low 0 and high 2. All of them carry the address of the new type, by which
// SameOrdinalFamily tells enumerations apart.
const TType* TResolver::MakeEnum(const std::vector<TToken>& names) {
  TType* t = NewType();
  t->kind = TTypeKind::Enum;
  t->low = 0;
  t->high = static_cast<std::int64_t>(names.size()) - 1;
  for (std::size_t k = 0; k < names.size(); ++k) {
    t->enumNames.emplace_back(names[k].text);
    TSymbol s;
    s.kind = TSymbolKind::Constant;
    s.type = t;
    s.value.i = static_cast<std::int64_t>(k);
    Declare(names[k], std::move(s));
  }
  return t;
}

bool TResolver::TooManyCells(std::uint64_t cells) const {
  // A value of the type must fit in the run's memory as well.
  return cells > limits_.maxArrayLength || cells > limits_.maxMemory / sizeof(TValue);
}

const TType* TResolver::MakeStaticArray(std::int64_t low, std::int64_t high, const TType* element, TSourcePos pos) {
  if (high < low) Fail(pos, msg::kInvalidRange);
  // Unsigned subtraction gives the right distance even where the signed one would overflow: -3..4
  // yields 8. The full 64-bit range has one value too many and wraps to 0, so the next line
  // replaces 0 by the maximum, which then counts as too large.
  const std::uint64_t count = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
  const std::uint64_t cells = SaturatingMul(count == 0 ? std::numeric_limits<std::uint64_t>::max() : count,
                                            element->cellCount);
  if (TooManyCells(cells)) Fail(pos, msg::kTypeTooLarge);
  TType* t = NewType();
  t->kind = TTypeKind::StaticArray;
  t->low = low;
  t->high = high;
  t->element = element;
  t->cellCount = cells;
  return t;
}

const TType* TResolver::MakeDynArray(const TType* element) {
  TType* t = NewType();
  t->kind = TTypeKind::DynArray;
  t->element = element;
  return t;
}

const TType* TResolver::MakeRecord(std::vector<TField> fields, TSourcePos pos) {
  // The record itself counts as one cell, so fields of 1 and 10 cells make 12. Testing after each
  // addition stops the sum long before it could wrap.
  std::uint64_t cells = 1;
  for (const TField& f : fields) {
    cells += f.type->cellCount;
    if (TooManyCells(cells)) Fail(pos, msg::kTypeTooLarge);
  }
  TType* t = NewType();
  t->kind = TTypeKind::Record;
  t->fields = std::move(fields);
  t->fieldIndex.reserve(t->fields.size());
  for (std::size_t k = 0; k < t->fields.size(); ++k) t->fieldIndex.emplace(t->fields[k].name, static_cast<int>(k));
  t->cellCount = cells;
  return t;
}

const TType* TResolver::MakeSetType(const TType* base, TSourcePos pos) {
  if (!base->IsOrdinal()) Fail(pos, msg::kOrdinalExpected);
  // Set elements must lie in 0..255, so an enumeration of 300 members, whose high is 299, cannot
  // be a set's base.
  if (base->low < 0 || base->high > 255) Fail(pos, msg::kInvalidRange);
  // Each enumeration is a type of its own, so a script may have thousands of
  // set types over them: those are found by address. The other ordinal
  // families are few.
  const TType** known = nullptr;
  if (base->kind == TTypeKind::Enum) {
    // Indexing the map inserts a null entry on first use. The entry is filled in below once the
    // new type exists, and nothing in between touches the map, so the pointer to it stays valid.
    known = &enumSetTypes_[base];
    if (*known != nullptr) return *known;
  } else {
    for (const TType* s : setTypes_) {
      if (SameType(s->element, base)) return s;
    }
  }
  TType* t = NewType();
  t->kind = TTypeKind::Set;
  t->element = base;
  t->name = "set of " + TypeName(base);
  if (known != nullptr) {
    *known = t;
  } else {
    setTypes_.push_back(t);
  }
  return t;
}

// ---- routines ----------------------------------------------------------

TRoutine* TResolver::DeclareRoutine(TSignature sig, TSourcePos pos, bool isForward, bool hasParamList) {
  // A full header for a routine that was declared forward continues the same TRoutine, so calls
  // compiled earlier, which hold its pointer, reach the body. The second header may leave out
  // parameters and result; if it gives them, types and modes must agree with the first.
  TSymbol* existing = globals_.Find(sig.name);
  if (existing != nullptr && existing->kind == TSymbolKind::Routine && existing->routine->forward &&
      !existing->routine->body && !isForward) {
    TRoutine* r = existing->routine;
    if (hasParamList || sig.IsFunction()) {
      bool same = sig.params.size() == r->sig.params.size() && SameType(sig.result, r->sig.result);
      for (std::size_t k = 0; same && k < sig.params.size(); ++k) {
        same = SameType(sig.params[k].type, r->sig.params[k].type) && sig.params[k].mode == r->sig.params[k].mode;
      }
      if (!same) Fail(pos, msg::kDeclarationMismatch);
      // Parameter names may differ between the two headers. The body is compiled with the later
      // ones, which BeginBody declares.
      for (std::size_t k = 0; k < sig.params.size(); ++k) r->sig.params[k].name = sig.params[k].name;
    }
    r->forward = false;
    return r;
  }
  // There is a single current_ and a single local scope, so a new routine cannot be declared while
  // a body is open.
  if (current_ != nullptr) Fail(pos, msg::kBeginExpected);
  auto routine = std::make_unique<TRoutine>();
  TRoutine* r = routine.get();
  r->sig = std::move(sig);
  r->pos = pos;
  r->forward = isForward;
  for (const TParam& p : r->sig.params) {
    // References and values are numbered apart. For (A: Integer; var B: Integer; C: Integer), A
    // and C take neighbouring frame slots and B takes a reference slot. paramSlots keeps the
    // number in parameter order whichever group it comes from.
    if (p.ByRef()) {
      r->paramSlots.push_back(r->refCount++);
    } else {
      r->paramSlots.push_back(r->frameSize++);
    }
    r->paramStores.push_back(StoreKindOf(p.type));
  }
  // Slot 0 of the frame is the function result. The result type is read for procedures as well, so
  // a signature must point to some type even when nothing is returned.
  if (r->sig.result->IsValueAggregate()) r->inits.push_back({0, r->sig.result});
  TSymbol s;
  s.kind = TSymbolKind::Routine;
  s.routine = r;
  TToken nameTok;
  nameTok.text = r->sig.name;
  nameTok.pos = pos;
  Declare(nameTok, std::move(s));
  program_.routines.push_back(std::move(routine));
  // Null means that there is no body to compile yet.
  return isForward ? nullptr : r;
}

void TResolver::BeginBody(TRoutine* routine) {
  // Set before the declarations below, because Declare picks the scope by current_. With the old
  // value, parameters would land among the globals.
  current_ = routine;
  locals_.Clear();
  for (std::size_t k = 0; k < routine->sig.params.size(); ++k) {
    const TParam& p = routine->sig.params[k];
    TSymbol s;
    s.kind = TSymbolKind::Variable;
    s.type = p.type;
    s.storage = p.ByRef() ? TStorage::Ref : TStorage::Local;
    s.slot = routine->paramSlots[k];
    // A const parameter is marked here, and RequireWritable later refuses it as an assignment
    // target or a by-reference argument.
    s.readOnly = p.mode == TParamMode::Const;
    TToken tok;
    tok.text = p.name;
    tok.pos = routine->pos;
    Declare(tok, std::move(s));
  }
  // Result is declared after the parameters in the same scope, so a parameter called Result fails
  // as a duplicate.
  if (routine->sig.IsFunction()) {
    TSymbol s;
    s.kind = TSymbolKind::Variable;
    s.type = routine->sig.result;
    s.storage = TStorage::Local;
    s.slot = 0;
    TToken tok;
    tok.text = "Result";
    tok.pos = routine->pos;
    Declare(tok, std::move(s));
  }
}

void TResolver::EndBody(TRoutine* routine, TStmtPtr body) {
  routine->body = std::move(body);
  current_ = nullptr;
  locals_.Clear();
}

void TResolver::BeginMain(TSourcePos pos) {
  current_ = nullptr;
  // The engine reports this position for errors raised while it creates the default values of the
  // globals.
  program_.main.pos = pos;
}

void TResolver::EndMain(TStmtPtr body) { program_.main.body = std::move(body); }

void TResolver::Finish() {
  for (const auto& r : program_.routines) {
    // The error points at the forward header, whose position the routine has kept.
    if (!r->body) Fail(r->pos, msg::kUnsatisfiedForward);
  }
}

// ---- names -------------------------------------------------------------

TNameRef TResolver::Lookup(std::string_view name) {
  // The search runs from near to far: fields of open with statements, innermost first, then
  // locals, globals, built-ins and host functions. A script can therefore redeclare a built-in
  // name, and a built-in wins over a host function of the same name. If nothing matches, ref goes
  // back as it was created, and MakeName and LookupType report the name.
  TNameRef ref;
  for (std::size_t k = withs_.size(); k-- > 0;) {
    const int f = withs_[k].record->FieldIndex(name);
    if (f >= 0) {
      ref.kind = TNameRef::TKind::WithField;
      ref.withIndex = static_cast<int>(k);
      ref.field = f;
      return ref;
    }
  }
  const TSymbol* s = current_ != nullptr ? locals_.Find(name) : nullptr;
  if (s == nullptr) s = globals_.Find(name);
  // Built-ins are asked only when the script has no such symbol. The answer may hold a symbol,
  // treated from here on like a declared one, or a built-in routine.
  const TBuiltinName builtin = s == nullptr ? FindBuiltinName(name) : TBuiltinName{};
  if (s == nullptr) s = builtin.symbol;
  if (s != nullptr) {
    ref.kind = TNameRef::TKind::Symbol;
    ref.symbol = s;
    return ref;
  }
  if (builtin.builtin != nullptr) {
    ref.kind = TNameRef::TKind::Builtin;
    ref.builtin = builtin.builtin;
    return ref;
  }
  if (hosts_ != nullptr) {
    const int slot = hosts_->Find(name);
    if (slot >= 0) {
      ref.kind = TNameRef::TKind::Host;
      ref.hostSlot = slot;
    }
  }
  return ref;
}

TExprPtr TResolver::MakeName(const TNameRef& ref, const TToken& tok) {
  if (ref.kind == TNameRef::TKind::WithField) {
    const TWith& w = withs_[static_cast<std::size_t>(ref.withIndex)];
    // The field is read through the reference slot that BeginWith reserved, so the record
    // expression is not built again for each field.
    auto base = std::make_unique<TRefVar>(w.record, tok.pos, w.refSlot);
    const TType* ft = w.record->fields[static_cast<std::size_t>(ref.field)].type;
    return std::make_unique<TFieldExpr>(ft, tok.pos, std::move(base), ref.field);
  }
  // Built-in and host functions have no form as a plain value, so they end here too; a use of them
  // has to go through MakeCall.
  if (ref.kind != TNameRef::TKind::Symbol) Fail(tok.pos, msg::UnknownIdentifier(tok.text));
  const TSymbol& s = *ref.symbol;
  switch (s.kind) {
    case TSymbolKind::Constant: return std::make_unique<TConstExpr>(s.type, tok.pos, s.value);
    case TSymbolKind::Variable: {
      // The three kinds of variable node differ in type, hence a generic lambda. It carries
      // readOnly over from the symbol to the node, where the checks look for it.
      auto make = [&](auto var) {
        var->readOnly = s.readOnly;
        return TExprPtr(std::move(var));
      };
      if (s.storage == TStorage::Global) return make(std::make_unique<TGlobalVar>(s.type, tok.pos, s.slot));
      if (s.storage == TStorage::Local) return make(std::make_unique<TLocalVar>(s.type, tok.pos, s.slot));
      return make(std::make_unique<TRefVar>(s.type, tok.pos, s.slot));
    }
    default: Fail(tok.pos, msg::kTypeMismatch);
  }
}

std::vector<TExprPtr> TResolver::CheckArgs(const TSignature& sig, std::vector<TExprPtr> args, TSourcePos pos) {
  if (args.size() != sig.params.size()) Fail(pos, msg::kInvalidParamCount);
  for (std::size_t k = 0; k < args.size(); ++k) {
    const TParam& p = sig.params[k];
    // A by-reference argument is the caller's own variable, so a converted copy will not do: it
    // must be writable and already of the parameter's type. Other arguments may be wrapped in a
    // conversion by Coerce.
    if (p.ByRef()) {
      RequireWritable(*args[k], args[k]->pos);
      if (!SameType(args[k]->type, p.type)) Fail(args[k]->pos, msg::kTypeMismatch);
    } else {
      args[k] = Coerce(std::move(args[k]), p.type);
    }
  }
  return args;
}

TExprPtr TResolver::MakeCall(const TNameRef& ref, std::vector<TExprPtr> args, TSourcePos pos) {
  switch (ref.kind) {
    case TNameRef::TKind::Symbol: {
      // The symbol must be a routine by the time it gets here; its kind is not tested again.
      const TRoutine* r = ref.symbol->routine;
      args = CheckArgs(r->sig, std::move(args), pos);
      return Checked(std::make_unique<TCallExpr>(r, pos, std::move(args)));
    }
    case TNameRef::TKind::Host: {
      const auto slot = static_cast<std::size_t>(ref.hostSlot);
      // The first call to a host function copies its signature into the program, and later calls
      // share that copy. A first call to slot 4 grows the vector to five entries, the unused ones
      // null.
      if (hostSignatures_.size() <= slot) hostSignatures_.resize(slot + 1, nullptr);
      if (hostSignatures_[slot] == nullptr) {
        hostSignatures_[slot] = &program_.hostSignatures.emplace_back(hosts_->At(ref.hostSlot).signature);
      }
      const TSignature& sig = *hostSignatures_[slot];
      // This is the highest used slot plus one, not the number of functions called: using slots 2
      // and 5 gives 6. Run compares it with the size of the table.
      program_.hostCount = std::max(program_.hostCount, static_cast<std::size_t>(ref.hostSlot) + 1);
      args = CheckArgs(sig, std::move(args), pos);
      return Checked(std::make_unique<TNativeCallExpr>(&sig, nullptr, ref.hostSlot, pos, std::move(args)));
    }
    case TNameRef::TKind::Builtin: {
      const TBuiltin& b = *ref.builtin;
      if (b.fixed != nullptr) {
        args = CheckArgs(*b.fixed, std::move(args), pos);
        // A pure built-in with constant arguments is evaluated now. With no arguments all_of is
        // true, so purity alone decides. The answer is taken before args is moved into the call.
        const bool constant =
            b.pure && std::all_of(args.begin(), args.end(), [](const TExprPtr& a) { return a->IsConstant(); });
        TExprPtr call = std::make_unique<TNativeCallExpr>(b.fixed, b.function, -1, pos, std::move(args));
        return constant ? Fold(std::move(call)) : Checked(std::move(call));
      }
      return Checked(b.make(*this, args, pos));
    }
    default: Fail(pos, msg::kSyntaxError);
  }
}

TExprPtr TResolver::FunctionResultFor(std::string_view name, TSourcePos pos) {
  // Inside a function its own name stands for the result in slot 0. Null means the name has no
  // such meaning here, because no function is being compiled, the names differ, or a local or
  // parameter hides it.
  if (current_ == nullptr || !current_->sig.IsFunction() || !SameName(name, current_->sig.name)) return nullptr;
  if (locals_.Find(name) != nullptr) return nullptr;
  return std::make_unique<TLocalVar>(current_->sig.result, pos, 0);
}

TExprPtr TResolver::MakeTypeRef(const TType* type, TSourcePos pos) { return std::make_unique<TTypeRefExpr>(type, pos); }

TExprPtr TResolver::MakeCast(const TType* type, TExprPtr e, TSourcePos pos) {
  const TType* from = e->type;
  if (SameType(type, from)) return e;
  // Casts between ordinals are explicit conversions, so an enumeration may become a number. Other
  // casts accept just what Coerce would convert implicitly.
  if (type->IsOrdinal() && from->IsOrdinal()) {
    const bool constant = e->IsConstant();
    TExprPtr out = std::make_unique<TUnaryExpr>(TUnaryOp::OrdinalCast, type, pos, std::move(e));
    return constant ? Fold(std::move(out)) : Checked(std::move(out));
  }
  return Coerce(std::move(e), type, pos);
}

TExprPtr TResolver::MakeField(TExprPtr base, const TToken& name) {
  if (base->type->kind != TTypeKind::Record) Fail(name.pos, msg::kRecordExpected);
  const int f = base->type->FieldIndex(name.text);
  if (f < 0) Fail(name.pos, msg::UnknownIdentifier(name.text));
  const TType* ft = base->type->fields[static_cast<std::size_t>(f)].type;
  return Checked(std::make_unique<TFieldExpr>(ft, name.pos, std::move(base), f));
}

TExprPtr TResolver::MakeIndex(TExprPtr base, TExprPtr index, TSourcePos pos) {
  const TType* bt = base->type;
  if (bt->kind == TTypeKind::String) {
    index = Coerce(std::move(index), &types::kInt64);
    return Checked(std::make_unique<TStrIndexExpr>(pos, std::move(base), std::move(index)));
  }
  if (bt->kind == TTypeKind::DynArray) {
    index = Coerce(std::move(index), &types::kInt64);
    // A dynamic array has no bounds in its type, so zeros are passed and the last argument marks
    // the index as dynamic.
    return Checked(std::make_unique<TIndexExpr>(bt->element, pos, std::move(base), std::move(index), 0, 0, true));
  }
  if (bt->kind == TTypeKind::StaticArray) {
    // The array type stores only its bounds and no index type, so an index of another ordinal kind
    // is accepted as well.
    const TType* it = index->type;
    if (!it->IsOrdinal()) Fail(index->pos, msg::kTypeMismatch);
    return Checked(
        std::make_unique<TIndexExpr>(bt->element, pos, std::move(base), std::move(index), bt->low, bt->high, false));
  }
  Fail(pos, msg::kArrayExpected);
}

TExprPtr TResolver::Checked(TExprPtr e) const {
  // Evaluation recurses through the tree, so its depth must stay bounded. A long chain such as a +
  // b + c adds one level for each operator without any nesting in the source.
  if (e->depth > kMaxExprDepth) Fail(e->pos, msg::kNestingTooDeep);
  return e;
}

TExprPtr TResolver::Fold(TExprPtr e) {
  // Folding runs the node's own Eval, so a constant gets the value it would have at run time,
  // within the script's limits. The context has no host functions. Script errors turn into compile
  // errors at the position where they arose.
  TRunContext scratch(limits_, nullptr);
  try {
    TValue v = e->Eval(scratch);
    return std::make_unique<TConstExpr>(e->type, e->pos, std::move(v));
  } catch (const TScriptException& ex) {
    if (ex.Kind() == TExceptionKind::DivideByZero) Fail(ex.Pos(), msg::kDivideByZeroConst);
    Fail(ex.Pos(), ex.Text());
  } catch (const TScriptHalt& h) {
    Fail(h.Pos(), h.Text());
  }
}

const TType* TResolver::IntResult(const TType* a, const TType* b) const {
  // Narrow operands are computed as Integer, so two Bytes do not give a Byte; one wide operand
  // makes the result Int64.
  return (a->IsWide() || b->IsWide()) ? &types::kInt64 : &types::kInteger;
}

TExprPtr TResolver::MakeBinary(TBinOp op, TExprPtr l, TExprPtr r, TSourcePos pos) {
  // Read before the operands are moved away. The choice below depends on the order of TBinOp:
  // comparisons and In must stay behind the arithmetic operators.
  const bool constant = l->IsConstant() && r->IsConstant();
  TExprPtr e = op >= TBinOp::Eq ? Comparison(op, std::move(l), std::move(r), pos)
                                : Arithmetic(op, std::move(l), std::move(r), pos);
  return constant ? Fold(std::move(e)) : Checked(std::move(e));
}

TExprPtr TResolver::Arithmetic(TBinOp op, TExprPtr l, TExprPtr r, TSourcePos pos) {
  const TType* lt = l->type;
  const TType* rt = r->type;
  // This also covers two characters: 'a' + 'b' is the string ab, since ToStr converts both sides.
  if (op == TBinOp::Add && lt->IsStringLike() && rt->IsStringLike()) {
    return std::make_unique<TConcatExpr>(pos, ToStr(std::move(l)), ToStr(std::move(r)));
  }
  if (IsSetLike(lt) && IsSetLike(rt) && (op == TBinOp::Add || op == TBinOp::Sub || op == TBinOp::Mul)) {
    if (lt->kind == TTypeKind::Set && rt->kind == TTypeKind::Set && !SameType(lt, rt)) Fail(pos, msg::kTypeMismatch);
    // An empty set takes the type of the other operand; when both are empty the result stays an
    // empty set.
    const TType* t = lt->kind == TTypeKind::Set ? lt : rt;
    return MakeSetBinary(op, t, pos, std::move(l), std::move(r));
  }
  const bool ints = lt->IsInteger() && rt->IsInteger();
  switch (op) {
    case TBinOp::Add:
    case TBinOp::Sub:
    case TBinOp::Mul:
    case TBinOp::Divide:
      // With realDivision set, a division of two integers skips this branch and has both sides
      // converted to reals, so 7 / 2 gives 3.5.
      if (ints && !(op == TBinOp::Divide && program_.options.realDivision)) {
        const TType* t = IntResult(lt, rt);
        return MakeIntBinary(op, t->IsWide(), t, pos, std::move(l), std::move(r));
      }
      if (lt->IsNumeric() && rt->IsNumeric()) return MakeRealBinary(op, pos, ToReal(std::move(l)), ToReal(std::move(r)));
      break;
    case TBinOp::IntDiv:
    case TBinOp::Mod:
      if (ints) {
        const TType* t = IntResult(lt, rt);
        return MakeIntBinary(op, t->IsWide(), t, pos, std::move(l), std::move(r));
      }
      break;
    case TBinOp::And:
    case TBinOp::Or:
    case TBinOp::Xor:
      if (lt->kind == TTypeKind::Boolean && rt->kind == TTypeKind::Boolean) {
        return MakeBoolBinary(op, program_.options.shortCircuit, pos, std::move(l), std::move(r));
      }
      if (ints) {
        const TType* t = IntResult(lt, rt);
        return MakeIntBinary(op, t->IsWide(), t, pos, std::move(l), std::move(r));
      }
      break;
    case TBinOp::Shl:
    case TBinOp::Shr:
      if (ints) {
        // Only the left operand decides the width: an Int64 shift count does not widen an Integer.
        const TType* t = IntResult(lt, lt);
        return MakeIntBinary(op, t->IsWide(), t, pos, std::move(l), std::move(r));
      }
      break;
    default: break;
  }
  Fail(pos, msg::kTypeMismatch);
}

TExprPtr TResolver::Comparison(TBinOp op, TExprPtr l, TExprPtr r, TSourcePos pos) {
  const TType* lt = l->type;
  const TType* rt = r->type;
  if (op == TBinOp::In) {
    if (!lt->IsOrdinal() || !IsSetLike(rt)) Fail(pos, msg::kTypeMismatch);
    // An empty set has no element type to compare with, so any ordinal may be tested against it.
    if (rt->kind == TTypeKind::Set && !SameOrdinalFamily(lt, rt->element)) Fail(pos, msg::kTypeMismatch);
    return std::make_unique<TInExpr>(pos, std::move(l), std::move(r));
  }
  // At least one side must be a full string. Two characters fall through to the ordinal
  // comparison, which needs no conversion.
  if (lt->IsStringLike() && rt->IsStringLike() &&
      (lt->kind == TTypeKind::String || rt->kind == TTypeKind::String)) {
    return MakeStrCompare(op, pos, ToStr(std::move(l)), ToStr(std::move(r)));
  }
  if (lt->IsOrdinal() && SameOrdinalFamily(lt, rt)) return MakeIntCompare(op, pos, std::move(l), std::move(r));
  if (lt->IsNumeric() && rt->IsNumeric()) {
    return MakeRealCompare(op, pos, ToReal(std::move(l)), ToReal(std::move(r)));
  }
  // Sets have no strict order, so less-than and greater-than fall through to the type error.
  if (IsSetLike(lt) && IsSetLike(rt) && op != TBinOp::Lt && op != TBinOp::Gt) {
    if (lt->kind == TTypeKind::Set && rt->kind == TTypeKind::Set && !SameType(lt, rt)) Fail(pos, msg::kTypeMismatch);
    return MakeSetCompare(op, pos, std::move(l), std::move(r));
  }
  Fail(pos, msg::kTypeMismatch);
}

TExprPtr TResolver::MakeNegate(TExprPtr e, TSourcePos pos) {
  const bool constant = e->IsConstant();
  TExprPtr out;
  if (e->type->IsInteger()) {
    // e->type can be read in the same argument list, because make_unique takes references and the
    // pointer is moved only inside it.
    out = std::make_unique<TUnaryExpr>(TUnaryOp::NegInt, IntResult(e->type, e->type), pos, std::move(e));
  } else if (e->type->kind == TTypeKind::Real) {
    out = std::make_unique<TUnaryExpr>(TUnaryOp::NegReal, &types::kReal, pos, std::move(e));
  } else {
    Fail(pos, msg::kTypeMismatch);
  }
  return constant ? Fold(std::move(out)) : Checked(std::move(out));
}

TExprPtr TResolver::MakeNot(TExprPtr e, TSourcePos pos) {
  const bool constant = e->IsConstant();
  TExprPtr out;
  if (e->type->kind == TTypeKind::Boolean) {
    out = std::make_unique<TUnaryExpr>(TUnaryOp::NotBool, &types::kBoolean, pos, std::move(e));
  } else if (e->type->IsInteger()) {
    out = std::make_unique<TUnaryExpr>(TUnaryOp::NotInt, IntResult(e->type, e->type), pos, std::move(e));
  } else {
    Fail(pos, msg::kTypeMismatch);
  }
  return constant ? Fold(std::move(out)) : Checked(std::move(out));
}

TExprPtr TResolver::MakeSet(std::vector<TSetExpr::TItem> items, TSourcePos pos) {
  // Without elements there is no base type to infer. The constant gets the empty-set type, which
  // Coerce later exchanges for the set type wanted.
  if (items.empty()) return std::make_unique<TConstExpr>(&types::kEmptySet, pos, MakeDefault(&types::kEmptySet));
  const TType* first = items.front().low->type;
  if (!first->IsOrdinal()) Fail(items.front().low->pos, msg::kOrdinalExpected);
  // The first element decides the base. Integers use Byte, because the range of Integer would fail
  // the 0..255 test in MakeSetType.
  const TType* base = first->IsInteger() ? &types::kByte : first;
  const TType* setType = MakeSetType(base, pos);
  bool constant = true;
  int depth = 1;
  bool hasCall = false;
  for (const TSetExpr::TItem& item : items) {
    for (const TExpr* e : {item.low.get(), item.high.get()}) {
      // A single element has no high bound: in [1, 3..5] the first item has a null high.
      if (e == nullptr) continue;
      if (!SameOrdinalFamily(e->type, first)) Fail(e->pos, msg::kTypeMismatch);
      constant = constant && e->IsConstant();
      depth = std::max(depth, e->depth + 1);
      hasCall = hasCall || e->hasCall;
    }
  }
  auto set = std::make_unique<TSetExpr>(setType, pos);
  set->items = std::move(items);
  // The node was created without items, so its depth and call flag are filled in from the loop
  // above. Checked and the append test in MakeAssign read them.
  set->depth = depth;
  set->hasCall = hasCall;
  return constant ? Fold(std::move(set)) : Checked(std::move(set));
}

TExprPtr TResolver::MakeInteger(std::int64_t v, TSourcePos pos) {
  // 2147483647 is an Integer and 2147483648 an Int64. Negating the latter keeps it Int64, although
  // the result would fit.
  const bool fits32 = v >= INT32_MIN && v <= INT32_MAX;
  TValue value;
  value.i = v;
  return std::make_unique<TConstExpr>(fits32 ? &types::kInteger : &types::kInt64, pos, std::move(value));
}

TExprPtr TResolver::MakeReal(double v, TSourcePos pos) {
  TValue value;
  value.r = v;
  return std::make_unique<TConstExpr>(&types::kReal, pos, std::move(value));
}

TExprPtr TResolver::MakeString(std::string s, TSourcePos pos) {
  TValue value;
  // A one-character literal is a Char, and ToStr or Coerce makes it a string where one is needed.
  // An empty literal is a string.
  if (s.size() == 1) {
    // Going through unsigned char keeps codes from 128 up positive.
    value.i = static_cast<unsigned char>(s[0]);
    return std::make_unique<TConstExpr>(&types::kChar, pos, std::move(value));
  }
  value.s = std::move(s);
  return std::make_unique<TConstExpr>(&types::kString, pos, std::move(value));
}

TExprPtr TResolver::Coerce(TExprPtr e, const TType* t, TSourcePos pos) {
  // Only implicit conversions pass: integer to real, character to string, the empty set to a set
  // type and a one-character constant to a character. Integers of different widths pass unchanged,
  // and other mismatches fail at pos.
  const TType* from = e->type;
  if (from == t) return e;
  const bool constant = e->IsConstant();
  TExprPtr out;
  if (t->IsInteger() && from->IsInteger()) return e;  // stores wrap to the target's width
  if (SameType(from, t)) return e;
  if (t->kind == TTypeKind::Real && from->IsInteger()) {
    out = ToReal(std::move(e));
  } else if (t->kind == TTypeKind::String && from->kind == TTypeKind::Char) {
    out = ToStr(std::move(e));
  } else if (t->kind == TTypeKind::Set && from->kind == TTypeKind::EmptySet) {
    return std::make_unique<TConstExpr>(t, e->pos, MakeDefault(t));
  } else if (t->kind == TTypeKind::Char && from->kind == TTypeKind::String && constant &&
             static_cast<const TConstExpr&>(*e).value.s.size() == 1) {
    // MakeString makes no string of length one, but folding can: 'a' + '' is a String constant
    // holding one character.
    TValue v;
    v.i = static_cast<unsigned char>(static_cast<const TConstExpr&>(*e).value.s[0]);
    return std::make_unique<TConstExpr>(t, e->pos, std::move(v));
  } else {
    Fail(pos, msg::kTypeMismatch);
  }
  return constant ? Fold(std::move(out)) : std::move(out);
}

TExprPtr TResolver::Condition(TExprPtr e) {
  if (e->type->kind != TTypeKind::Boolean) Fail(e->pos, msg::kTypeMismatch);
  return e;
}

void TResolver::RequireVariable(const TExpr& e, TSourcePos pos) const {
  if (!e.IsLValue()) Fail(pos, msg::kVariableExpected);
}

void TResolver::RequireWritable(const TExpr& e, TSourcePos pos) const {
  RequireVariable(e, pos);
  if (e.readOnly) Fail(pos, msg::kVariableExpected);
}

std::int64_t TResolver::ConstOrdinal(const TExpr& e, TSourcePos pos) const {
  if (!e.IsConstant()) Fail(pos, msg::kConstantExpected);
  if (!e.type->IsOrdinal()) Fail(pos, msg::kOrdinalExpected);
  // Integers, character codes and enumeration positions all keep their value in the same member.
  return static_cast<const TConstExpr&>(e).value.i;
}

// ---- statements --------------------------------------------------------

TStmtPtr TResolver::MakeAssign(TExprPtr target, TExprPtr value, TSourcePos pos) {
  if (auto* si = dynamic_cast<TStrIndexExpr*>(target.get())) {
    // The index node is taken apart, because the statement has to change the string variable and
    // not the character read from it. Writability is therefore checked on the string.
    RequireWritable(*si->str, pos);
    value = Coerce(std::move(value), &types::kChar);
    return std::make_unique<TStrIndexAssign>(pos, std::move(si->str), std::move(si->index), std::move(value));
  }
  RequireWritable(*target, pos);
  RequireNotForVariable(*target, pos);
  value = Coerce(std::move(value), target->type);
  if (target->type->kind == TTypeKind::String) {
    // s := s + a + b becomes an append of a + b when nothing on the right can
    // change s meanwhile: concatenation is associative and all reads of s
    // happen before the write.
    std::vector<TExprPtr> pieces;
    // Concatenation nests to the left, so s + a + b is (s + a) + b and following left operands
    // ends at s. A call on any right side rules the append out, since the called routine might
    // change s.
    TExpr* spine = value.get();
    bool calls = false;
    while (auto* c = dynamic_cast<TConcatExpr*>(spine)) {
      calls = calls || c->right->hasCall;
      spine = c->left.get();
    }
    const bool same = SameVar<TLocalCell>(*spine, *target) || SameVar<TGlobalCell>(*spine, *target) ||
                      SameVar<TRefCell>(*spine, *target);
    // When spine is still the whole value there is no concatenation, as in s := s, and nothing to
    // append. Past this test pieces gets at least one entry.
    if (same && !calls && spine != value.get()) {
      TExprPtr node = std::move(value);
      // For s + a + b this collects b and then a, and node ends as the read of s, which is
      // dropped. The loop below starts from a and adds b. The pieces are strings already, because
      // Arithmetic passed them through ToStr.
      while (auto* c = dynamic_cast<TConcatExpr*>(node.get())) {
        pieces.push_back(std::move(c->right));
        node = std::move(c->left);
      }
      TExprPtr tail = std::move(pieces.back());
      pieces.pop_back();
      while (!pieces.empty()) {
        const TSourcePos p = tail->pos;
        tail = std::make_unique<TConcatExpr>(p, std::move(tail), std::move(pieces.back()));
        pieces.pop_back();
      }
      return std::make_unique<TAppendStmt>(pos, std::move(target), std::move(tail));
    }
  }
  // Ordinal stores to a local or global use a node that holds the slot itself, and the target node
  // is dropped. References, fields and array elements take the general assignment at the end.
  if (StoreKindOf(target->type) == TStoreKind::Ordinal) {
    if (const auto* v = dynamic_cast<const TLocalVar*>(target.get())) {
      return std::make_unique<TOrdinalStoreStmt<TLocalCell>>(pos, v->type, v->slot, std::move(value));
    }
    if (const auto* v = dynamic_cast<const TGlobalVar*>(target.get())) {
      return std::make_unique<TOrdinalStoreStmt<TGlobalCell>>(pos, v->type, v->slot, std::move(value));
    }
  }
  return std::make_unique<TAssignStmt>(pos, std::move(target), std::move(value));
}

TStmtPtr TResolver::MakeCallStmt(TExprPtr call, TSourcePos pos) {
  // An expression that is not a call, such as a lone variable name, cannot stand as a statement.
  if (!call->IsCall()) Fail(pos, msg::kAssignmentExpected);
  return std::make_unique<TCallStmt>(pos, std::move(call));
}

void TResolver::CheckForVariable(const TExpr& var, TSourcePos pos) {
  if (!var.IsSimpleVariable() || var.readOnly) Fail(pos, msg::kVariableExpected);
  if (!var.type->IsOrdinal()) Fail(pos, msg::kOrdinalExpected);
  // This keeps an inner loop from using the control variable of a loop around it.
  RequireNotForVariable(var, pos);
}

void TResolver::RequireNotForVariable(const TExpr& target, TSourcePos pos) const {
  for (const TExpr* v : forVariables_) {
    if (SameVar<TLocalCell>(target, *v) || SameVar<TGlobalCell>(target, *v)) Fail(pos, msg::kForLoopAssignment);
  }
}

TStmtPtr TResolver::MakeFor(TExprPtr var, TExprPtr from, TExprPtr to, bool down, TStmtPtr body, TSourcePos pos) {
  auto checkBound = [&](TExprPtr& e) {
    if (!SameOrdinalFamily(e->type, var->type)) Fail(e->pos, msg::kTypeMismatch);
  };
  // The bounds are compared with var->type, so this must happen before var is moved into the
  // statement. They are not coerced, so a real bound fails even where its value is whole. That var
  // suits a loop is checked separately, by CheckForVariable.
  checkBound(from);
  checkBound(to);
  auto stmt = std::make_unique<TForStmt>(pos);
  stmt->var = std::move(var);
  stmt->from = std::move(from);
  stmt->to = std::move(to);
  stmt->down = down;
  stmt->body = std::move(body);
  return stmt;
}

int TResolver::BeginWith(const TExpr& record, TSourcePos pos) {
  if (record.type->kind != TTypeKind::Record) Fail(pos, msg::kRecordExpected);
  RequireVariable(record, pos);
  // Each with statement takes a new reference slot in the routine being compiled, or in the main
  // block. The entry pushed next makes Lookup find the record's fields until EndWith removes it,
  // so the two calls must be paired.
  const int slot = Frame().refCount++;
  withs_.push_back({record.type, slot});
  return slot;
}

// Only the name scope ends here. The slot stays counted in the frame, so two with statements in a
// row use two slots.
void TResolver::EndWith() { withs_.pop_back(); }

}  // namespace zkv::pascal
