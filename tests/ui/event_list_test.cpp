#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/events/event_list.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class EventListTest : public ViewerTest {};

TEST_F(EventListTest, BoundedListClearAndSave) {
  Start();
  TListEv& w = *app->FindWindow<TListEv>();
  w.show();
  EXPECT_EQ(w.MaskEdit1->text(), "100");
  w.MaskEdit1->setText("3");
  w.MaxLinesEdited();
  EXPECT_EQ(app->Settings.EventListMaxRows, 3);
  for (const char* line : {"a", "b", "c", "d", "e"}) w.AddLine(line);
  // One line goes per addition, and only once the list holds more than the maximum.
  EXPECT_EQ(w.Memo1->toPlainText(), "b\nc\nd\ne");
  w.AddLine("stamp [#yyyy#] ok");
  EXPECT_EQ(w.List().Lines().size(), 4u);
  EXPECT_EQ(w.Memo1->toPlainText().split('\n').last().size(), std::string("stamp 2026 ok").size());

  const fs::path saved = home / "list.txt";
  dialogs.Files.push_back(saved.string());
  w.BitBtn2->click();
  EXPECT_EQ(ReadFileText(saved).substr(0, 6), "c\nd\ne\n");
  dialogs.Files.push_back((home / "no" / "dir" / "list.txt").string());
  w.BitBtn2->click();
  EXPECT_EQ(dialogs.Log.back().Kind, "message");
  EXPECT_NE(dialogs.Log.back().Text.find("The list could not be saved:"), std::string::npos);

  w.BitBtn1->click();
  EXPECT_TRUE(w.List().Lines().empty());
  EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
