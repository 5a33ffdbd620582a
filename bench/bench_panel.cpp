// The parameter panel offscreen, for a node with 500 parameters (edit boxes,
// check boxes and drop-down lists, every fifth one optional):
// - the panel filled for the node, as a click in the tree does, until the
//   rows are laid out and shown;
// - one keystroke in an edit box: its change event with the save and compare
//   passes over every row.
// Times are wall-clock time of the main thread.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "editor/config_tree.h"
#include "editor/param_panel.h"
#include "model/yaml_file.h"
#include "protocol/configuration_set.h"

namespace {

using namespace zkv;
using namespace zkv::editor;

constexpr int kParameters = 500;

std::string RulesText() {
  std::string rules = "big.yaml:\n  node:\n";
  for (int i = 0; i < kParameters; ++i) {
    rules += "    p" + std::to_string(i) + ":\n";
    switch (i % 5) {
      case 0:
        rules += "      cat_type: bool\n";
        break;
      case 1:
        rules += "      cat_type: str\n      cat_requiredwords: low,medium,high\n";
        break;
      case 2:
        rules += "      cat_type: array of str\n      cat_required: false\n";
        break;
      default:
        rules += "      cat_type: int\n      cat_range: 0,100000\n      cat_hint: a number\n";
    }
  }
  return rules;
}

std::string ConfigText() {
  std::string text = "node:\n";
  for (int i = 0; i < kParameters; ++i) {
    text += "  p" + std::to_string(i) + ": ";
    switch (i % 5) {
      case 0:
        text += "true\n";
        break;
      case 1:
        text += "medium\n";
        break;
      case 2:
        text += "[a, b, c]\n";
        break;
      default:
        text += std::to_string(i) + "\n";
    }
  }
  return text;
}

// The window's part that the panel uses, with the 500-parameter node loaded.
struct Fixture {
  QWidget window;
  TParamPanelWidgets widgets;
  TConfigurationSet set;
  QTreeWidget* view = new QTreeWidget(&window);
  TConfigTree* tree = new TConfigTree(*view);
  std::unique_ptr<TParamPanel> panel;

  Fixture() {
    window.resize(770, 440);
    widgets.Window = &window;
    for (QPushButton** button : {&widgets.BitBtn4, &widgets.BitBtn5, &widgets.BitBtn7, &widgets.BitBtn8, &widgets.BitBtn9}) {
      *button = new QPushButton(&window);
    }
    widgets.pthlbl = new QLabel(&window);
    widgets.Label2 = new QLabel(&window);
    widgets.ScrollBox1 = new QScrollArea(&window);
    widgets.ScrollBox1->setGeometry(232, 194, 538, 209);
    widgets.ScrollBox1->setWidget(new QWidget);
    widgets.Panel9 = new QWidget(&window);
    panel = std::make_unique<TParamPanel>(widgets, set, *tree);

    auto rules = std::make_unique<TYAMLFile>();
    rules->LoadFromText(RulesText(), std::string(kRulesFileName));
    set.SetRules(std::move(rules));
    TYAMLFile& file = set.AppendFile();
    file.SetRules(set.Rules());
    file.LoadFromText(ConfigText(), "big.yaml");
    tree->RebuildTrees(set.Files());
    window.show();
  }
  QTreeWidgetItem* Node() const { return tree->TreeMap()[0].TreeNode; }
};

void BM_PanelFill(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.panel->ShowNodeInPanel(f.Node(), TParamPanel::TShowMode::Full);
    // Laid out and painted as the user sees it.
    QCoreApplication::processEvents();
  }
  state.SetLabel("rows=" + std::to_string(f.panel->Rows().size()));
}
BENCHMARK(BM_PanelFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Keystroke(benchmark::State& state) {
  Fixture f;
  f.panel->ShowNodeInPanel(f.Node(), TParamPanel::TShowMode::Full);
  QCoreApplication::processEvents();
  // The last row: its change event visits every row before it.
  auto* edit = static_cast<QLineEdit*>(f.panel->Rows().back().Editor);
  bool typed = false;
  for (auto _ : state) {
    if (typed) {
      edit->backspace();
    } else {
      edit->insert(QStringLiteral("7"));
    }
    typed = !typed;
  }
  state.SetLabel("rows=" + std::to_string(f.panel->Rows().size()));
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
