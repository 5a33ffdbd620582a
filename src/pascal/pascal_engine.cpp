/*
 * Binds a host function table, the compiler and the runtime into one object. Registration parses a
 * header and adds it to the table; compiling fills a fresh program through a resolver driven by a
 * parser; running checks that the program fits this table, builds a context and executes the main
 * block. Compile errors, script errors and failed allocations in compiling or running are caught
 * here and become a false or null result plus a text.
 */
#include "pascal/pascal_engine.h"

#include <new>

#include "pascal/parser.h"
#include "pascal/program.h"
#include "pascal/resolver.h"
#include "pascal/runtime.h"

namespace zkv::pascal {

TPascalEngine::TPascalEngine() = default;
TPascalEngine::~TPascalEngine() = default;

bool TPascalEngine::RegisterFunction(std::string_view declaration, THostFunction function, std::string* error) {
  try {
    TSignature sig = ParseSignatureText(declaration);
    // Copied before sig is moved into the table, because the duplicate message still needs it.
    const std::string name = sig.name;
    if (hosts_.Add(std::move(sig), std::move(function)) < 0) {
      if (error != nullptr) *error = msg::DuplicateIdentifier(name);
      return false;
    }
    return true;
  } catch (const TCompileError& e) {
    if (error != nullptr) *error = msg::FormatCompileMessage(e.Pos(), e.Text());
    return false;
  }
}

std::shared_ptr<const TPascalProgram> TPascalEngine::CompileProgram(std::string_view text,
                                                                    std::vector<std::string>& messages) const {
  messages.clear();
  auto program = std::make_shared<TPascalProgram>();
  program->options = options_;
  program->hostTableId = hosts_.Id();
  try {
    TResolver resolver(*program, &hosts_, limits_);
    TParser parser(text, resolver);
    parser.ParseProgram();
  } catch (const TCompileError& e) {
    messages.push_back(msg::FormatCompileMessage(e.Pos(), e.Text()));
    return nullptr;
  } catch (const std::bad_alloc&) {
    messages.push_back(msg::FormatCompileMessage({1, 1}, "Out of memory"));
    return nullptr;
  }
  return program;
}

bool TPascalEngine::Compile(std::string_view text) {
  // The old program goes first (a run may still hold it): it is replaced
  // either way, and two large programs need not be in memory at once.
  program_.reset();
  program_ = CompileProgram(text, messages_);
  return program_ != nullptr;
}

bool TPascalEngine::Run() {
  if (!program_) {
    error_ = {"No compiled script", 0, 0};
    return false;
  }
  // Keeps the program alive even if the host compiles another one meanwhile.
  const std::shared_ptr<const TPascalProgram> program = program_;
  return Run(*program);
}

bool TPascalEngine::Run(const TPascalProgram& program) {
  error_ = {};
  lastSteps_ = 0;
  // Compiled calls name host functions by slot number, which means something only in the table
  // they were compiled against. A program with hostCount 0 calls none, so it skips the test.
  if (program.hostCount > 0 && (program.hostTableId != hosts_.Id() || program.hostCount > hosts_.Size())) {
    error_ = {"Script was compiled by another engine", 0, 0};
    return false;
  }
  TRunContext ctx(limits_, &hosts_, *clock_);
  ctx.SetNativeStackBase(__builtin_frame_address(0));
  auto fail = [&](std::string text, TSourcePos pos) {
    error_ = {std::move(text), pos.row, pos.col};
    lastSteps_ = ctx.Steps();
    return false;
  };
  try {
    ctx.globals.reserve(program.globals.size());
    // The resolver numbers global variables by their index in program.globals, so the defaults
    // must be pushed in that same order.
    for (const TType* t : program.globals) ctx.globals.push_back(MakeDefault(t, ctx.At(program.main.pos)));
    RunMainBlock(program.main, ctx);
  } catch (const TScriptException& e) {
    return fail(e.Text(), e.Pos());
  } catch (const TScriptHalt& h) {
    return fail(h.Text(), h.Pos());
  } catch (const std::bad_alloc&) {
    return fail("Out of memory", ctx.CurrentPos());
  }
  lastSteps_ = ctx.Steps();
  return true;
}

}  // namespace zkv::pascal
