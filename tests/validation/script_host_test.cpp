// Scripts run with the host functions against a loaded configuration.
#include "validation/script_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "model/debug_log.h"
#include "model/yaml_file.h"
#include "validation/host_functions.h"
#include "validation/loaded_configurations.h"

namespace zkv {
namespace {

class ScriptHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(config_.LoadFromText("net:\n  eth0:\n    ip: ' 10.0.0.1 '\n    mtu: 1500\n  empty:\n"
                                   "vlans:\n  vlan1:\n    id: 10\n  vlan2:\n    id: 20\n    name:  x  \n"
                                   "list:\n  a: 1\n  b: 2\n  # note\n  c: 3\n",
                                   "network.yaml"),
              0);
    TLoadedConfigurations::Instance().Clear();
    TLoadedConfigurations::Instance().Add(&config_);
    InstallDebugLogSink([this](std::string_view line) { log_.emplace_back(line); });
    host_.Context().ReturnMessage.clear();
  }
  void TearDown() override {
    InstallDebugLogSink(nullptr);
    TLoadedConfigurations::Instance().Clear();
  }

  // Runs `body` (statements) for the node at `path` and returns the message.
  std::string Run(const std::string& path, const std::string& body, std::int32_t* result = nullptr,
                  const char* executor = "Validator", const char* checking = "") {
    std::string message;
    const std::int32_t r = host_.RunScript(nullptr, &config_, config_.FindNode(path), body,
                                           TScriptProcessorParams{TText(executor), TText(checking)}, message, &compile_);
    if (result) *result = r;
    return message;
  }

  TYAMLFile config_;
  TScriptHost host_;
  std::vector<std::string> log_;
  std::vector<std::string> compile_;
};

TEST_F(ScriptHostTest, HostFunctionsAnswer) {
  struct Case {
    const char* path;
    const char* expression;  // a string expression handed to CatReturn
    const char* expected;
  };
  const Case cases[] = {
      {"net:eth0", "CatGetCurrentPath", "net:eth0"},
      {"net:eth0", "CatGetCurrentParentPath", "net"},
      {"net", "CatGetCurrentPath", "net"},
      {"net", "CatGetCurrentParentPath", "net"},
      {"net:eth0:ip", "CatGetCurrentValue", "' 10.0.0.1 '"},
      {"net:eth0:ip", "CatGetCurrentName", "ip"},
      {"net:eth0", "CatGetParamValue('net:eth0:mtu')", "1500"},
      {"net:eth0", "CatGetParamValue('NET:eth0:mtu')", "1500"},
      {"net:eth0", "CatGetParamValue('net:eth0:MTU')", ""},
      {"net", "CatGetFirstCaptionInNode('net:eth0')", "ip"},
      {"net", "CatGetLastCaptionInNode('net:eth0')", "mtu"},
      {"net", "CatGetLastCaptionInNode('net:empty')", ""},
      {"net", "CatGetExecutor", "Validator"},
      {"net", "CatGetCheckingValue", "42"},
      {"net", "CatIntToStr(-7)", "-7"},
      {"net", "CatGetSubObjectsNames('list', 'network.yaml')", "a,b,c"},
      {"net", "CatGetSubObjectsValues('vlans:vlan2', 'network.yaml')", "20,x"},
      {"net", "IntToStr(CatGetSubObjectsCount('net:empty', 'network.yaml'))", "0"},
      {"net", "IntToStr(CatGetSubObjectsCount('list', 'network.yaml'))", "3"},
      {"net", "IntToStr(CatGetSubObjectsCount('nothing', 'network.yaml'))", "-1"},
      {"net", "IntToStr(CatGetSubObjectsCount('list', 'other.yaml'))", "-1"},
  };
  for (const Case& c : cases) {
    std::int32_t result = 99;
    const std::string message =
        Run(c.path, std::string("begin CatReturn(") + c.expression + "); end.", &result, "Validator", "42");
    EXPECT_EQ(result, 0) << c.expression << " " << (compile_.empty() ? "" : compile_[0]);
    EXPECT_EQ(message, c.expected) << c.expression;
  }
}

TEST_F(ScriptHostTest, ErrorCodeMessageAndConversions) {
  std::int32_t result = 0;
  EXPECT_EQ(Run("net", "begin CatReturnErrorCode(5); CatReturn('bad value'); end.", &result), "bad value");
  EXPECT_EQ(result, 5);
  // A script that sets nothing hands back the previous message and 0.
  EXPECT_EQ(Run("net", "begin end.", &result), "bad value");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Run("net",
                "var v: integer; begin v := 77; if CatStrToInt('12x', v) then CatReturn('yes') "
                "else CatReturn('no ' + IntToStr(v)); end.",
                &result),
            "no 0");
  EXPECT_EQ(Run("net", "var v: integer; begin if CatStrToInt(' $2A', v) then CatReturn(IntToStr(v)); end."), "42");
  EXPECT_EQ(Run("net", "begin if CatValueExists('vlans:$GTTP:id', '20') then CatReturn('found') else CatReturn('none'); end."),
            "found");
  EXPECT_EQ(Run("net", "begin if CatValueExists('vlans:$GTTP:id', '30') then CatReturn('found') else CatReturn('none'); end."),
            "none");
  EXPECT_FALSE(CatValueExists(&config_, "vlans:vlan1:id", "10"));  // no $GTTP
  EXPECT_FALSE(CatValueExists(&config_, "nothing:$GTTP:id", "10"));
}

TEST_F(ScriptHostTest, ScriptsChangeTheConfiguration) {
  std::int32_t result = 0;
  EXPECT_EQ(Run("net",
                "begin CatReturn(IntToStr(CatAddObject('net:eth0', 'gw', '10.0.0.254', false)) + ',' + "
                "IntToStr(CatEditObject('net:eth0:mtu', '', '9000')) + ',' + "
                "IntToStr(CatEditObject('net:eth0:ip', 'address', '')) + ',' + "
                "IntToStr(CatDeleteObject('vlans:vlan1')) + ',' + IntToStr(CatDeleteObject('vlans:vlan9')) + ',' + "
                "IntToStr(CatAddObject('missing', 'x', '1', true))); CatNeedComponentsRedraw; end.",
                &result),
            "0,0,0,0,-1,-1");
  EXPECT_EQ(config_.GetValue("net:eth0:gw"), "10.0.0.254");
  EXPECT_EQ(config_.GetValue("net:eth0:mtu"), "9000");
  EXPECT_EQ(config_.GetValue("net:eth0:address"), "' 10.0.0.1 '");
  EXPECT_EQ(config_.FindNode("vlans:vlan1"), nullptr);
  EXPECT_TRUE(host_.Context().NeedComponentsRedraw);
  Run("net", "begin end.");
  EXPECT_FALSE(host_.Context().NeedComponentsRedraw);  // reset by every run
}

TEST_F(ScriptHostTest, CompileErrorsGoToTheCallerAndTheLog) {
  std::int32_t result = 0;
  host_.Context().ReturnMessage = "before";
  EXPECT_EQ(Run("net", "begin CatReturn('x') end", &result), "before");
  EXPECT_EQ(result, -1);
  ASSERT_EQ(compile_.size(), 1u);
  EXPECT_EQ(compile_[0].rfind("[Error] (", 0), 0u) << compile_[0];
  ASSERT_EQ(log_.size(), 4u);
  EXPECT_EQ(log_[0], "Script Executor: Validator");
  EXPECT_EQ(log_[1], "Compiller Erros: " + compile_[0]);
  EXPECT_EQ(log_[2], "Script Executor: Validator");
  EXPECT_EQ(log_[3], "Script return: before");

  // Line ends are removed first, so a line comment covers the whole script.
  EXPECT_EQ(Run("net", "// header\r\nbegin CatReturn('ran'); end.\r\n", &result), "before");
  EXPECT_EQ(result, -1);
  // A lone line feed stays, and ends the comment.
  EXPECT_EQ(Run("net", "// header\nbegin CatReturn('ran'); end.", &result), "ran");
  EXPECT_EQ(result, 0);
}

TEST_F(ScriptHostTest, LimitsStopRunawayScripts) {
  struct TCase {
    std::string script;
    std::int32_t result;  // -1 without a code of the script's own, else the code it set
  };
  // Each array is within the array limit; together they pass the memory budget.
  const std::string arrays = "var a, b, c: array of Integer; begin ";
  const std::string growArrays = "SetLength(a, 200000); SetLength(b, 200000); SetLength(c, 200000); end.";
  const TCase cases[] = {
      {"begin while true do ; end.", -1},
      {"procedure P; begin P; end; begin P; end.", -1},
      {"var s: string; begin s := 'x'; while true do s := s + s; end.", -1},
      {arrays + growArrays, -1},
      {"begin CatReturnErrorCode(7); while true do ; end.", 7},
      {arrays + "CatReturnErrorCode(8); " + growArrays, 8},
  };
  for (const TCase& c : cases) {
    log_.clear();
    std::int32_t result = 0;
    Run("net", c.script, &result);
    EXPECT_EQ(result, c.result) << c.script;
    bool reported = false;
    for (const std::string& line : log_) reported |= line.find("script stopped") != std::string::npos;
    EXPECT_TRUE(reported) << c.script;
  }
  // An ordinary runtime error is the script's affair: the error code set before it stands.
  std::int32_t result = 0;
  Run("net", "var a: integer; begin CatReturnErrorCode(3); a := 0; a := 1 div a; CatReturnErrorCode(4); end.", &result);
  EXPECT_EQ(result, 3);
}

TEST_F(ScriptHostTest, SameTextIsCompiledOnce) {
  for (int i = 0; i < 3; ++i) Run("net", "begin CatReturn('a'); end.");
  Run("net", "begin CatReturn('b'); end.");
  EXPECT_EQ(host_.CachedPrograms(), 2u);
}

// A host function that starts another script through the model must not
// disturb the run in progress.
TEST_F(ScriptHostTest, NestedRunsAreRefused) {
  TYAMLFile rules;
  ASSERT_EQ(rules.LoadFromText("network.yaml:\n  net:\n    gw:\n      cat_visiblename: $SCRIPT(name)\n"
                               "configurator:\n  scripts:\n    name: begin CatReturn('inner'); end.\n",
                               "configurator.yaml"),
            0);
  config_.SetRules(&rules);
  host_.Install();
  std::int32_t result = 0;
  EXPECT_EQ(Run("net", "begin CatReturn('outer'); CatAddObject('net', 'gw', '1', false); end.", &result), "outer");
  EXPECT_EQ(result, 0);
  InstallScriptHost(nullptr);
}

// Every run of one operation draws on one budget of script time: once it is
// spent the remaining runs fail at once, with one log line, and the next
// operation starts with the whole budget again. A run outside an operation
// is an operation of its own.
TEST_F(ScriptHostTest, OneOperationSharesOneScriptBudget) {
  const std::string script = "begin CatReturn('ran'); end.";
  host_.SetOperationBudget(std::chrono::nanoseconds(1));
  std::int32_t result = 0;
  {
    const TScriptOperation operation;  // the host is not installed: nothing to mark
    EXPECT_EQ(Run("net", script, &result), "ran");
  }
  host_.Install();
  {
    const TScriptOperation load;
    EXPECT_EQ(Run("net", script, &result), "ran");  // the first run spends the budget
    EXPECT_EQ(result, 0);
    {
      const TScriptOperation nested;  // joins the outer operation
      host_.Context().ReturnMessage.clear();
      EXPECT_EQ(Run("net", script, &result), "");
      EXPECT_EQ(result, -1);
    }
    EXPECT_EQ(Run("net", script, &result), "");
    EXPECT_EQ(result, -1);
  }
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "script budget exhausted"), 1);
  {
    const TScriptOperation next;
    EXPECT_EQ(Run("net", script, &result), "ran");
  }
  EXPECT_EQ(Run("net", script, &result), "ran");
  EXPECT_EQ(Run("net", script, &result), "ran");
  InstallScriptHost(nullptr);
}

// A rules file whose caption script runs to its limit for every node: the
// load ends after the budget, not after one limit per node.
TEST_F(ScriptHostTest, ALoadWithRulesStopsRunningScriptsWhenItsBudgetIsSpent) {
  host_.Install();
  host_.SetOperationBudget(std::chrono::milliseconds(1));
  TYAMLFile rules;
  ASSERT_EQ(rules.LoadFromText("big.yaml:\n"
                               "  list:\n"
                               "    n$INT:\n"
                               "      cat_visiblename: $SCRIPT(spin)\n"
                               "configurator:\n"
                               "  scripts:\n"
                               "    spin: \"var i: Integer; begin i := 0; while True do i := i + 1; end.\"\n",
                               "configurator.yaml"),
            0);
  std::string text = "list:\n";
  for (int i = 0; i < 200; ++i) text += "  n" + std::to_string(i) + ": x\n";
  std::istringstream stream(text);
  TYAMLFile big;
  FileRecordHeader header;
  header.FileName = "big.yaml";
  header.TextLength = static_cast<std::int32_t>(text.size());
  ASSERT_EQ(big.LoadFromStreamWithRules(stream, &rules, header), 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "script budget exhausted"), 1);
  const auto stopped = std::count_if(log_.begin(), log_.end(), [](const std::string& line) {
    return line.find("script stopped") != std::string::npos;
  });
  EXPECT_EQ(stopped, 1) << ::testing::PrintToString(log_);  // one run reached its limit; the other 199 never started
  InstallScriptHost(nullptr);
}

// A clock that moves on by a fixed step every time it is read.
class TSteppingClock final : public pascal::TRunClock {
 public:
  explicit TSteppingClock(std::chrono::milliseconds step) : step_(step) {}
  TTimePoint Now() const override {
    const TTimePoint t = now_;
    now_ += step_;
    return t;
  }

 private:
  std::chrono::milliseconds step_;
  mutable TTimePoint now_{};
};

const char* const kMegabyteCopies =
    "var s, t: string; i: Integer;\n"
    "begin s := StringOfChar('x', 8 * 1024 * 1024); for i := 1 to 1000000 do t := Copy(s, 2, Length(s)); end.";

// The budget is checked inside a run, not only before it: a run gets what
// the operation has left, and is stopped when that is spent.
TEST_F(ScriptHostTest, ARunIsStoppedWhenItsOperationsTimeIsSpent) {
  TSteppingClock clock(std::chrono::milliseconds(100));
  host_.SetClock(&clock);
  host_.Limits().maxCopiedBytes = UINT64_MAX;  // the clock alone stops it
  host_.Install();
  std::int32_t result = 0;
  {
    const TScriptOperation operation;
    EXPECT_EQ(Run("net", "begin CatReturn('short'); end.", &result), "short");  // three readings: 200 ms
    EXPECT_EQ(result, 0);
    Run("net", kMegabyteCopies, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Run("net", "begin CatReturn('refused'); end.", &result), "");
    EXPECT_EQ(result, -1);
  }
  EXPECT_EQ(std::count(log_.begin(), log_.end(),
                       "Script Executor: Validator - script stopped: Time limit exceeded (1800 ms)"),
            1)
      << ::testing::PrintToString(log_);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "script budget exhausted"), 1);
  InstallScriptHost(nullptr);
  host_.SetClock(nullptr);
}

// The script from the field, with the host's own settings and the machine's
// clock: it used to run for minutes.
TEST_F(ScriptHostTest, MegabyteCopiesInALoopEndWithinTheBudget) {
  const auto started = std::chrono::steady_clock::now();
  std::int32_t result = 0;
  Run("net", kMegabyteCopies, &result);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(result, -1);
  EXPECT_LT(took, host_.OperationBudget() + std::chrono::seconds(2));
  const auto stopped = std::count_if(log_.begin(), log_.end(), [](const std::string& line) {
    return line.find("script stopped") != std::string::npos;
  });
  EXPECT_EQ(stopped, 1) << ::testing::PrintToString(log_);
}

}  // namespace
}  // namespace zkv
