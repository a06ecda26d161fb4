#include "TestSupport.h"

#include "app/App.h"
#include "app/frmMain.h"
#include "res/resource.h"

using namespace kwtest;

class MainWindow : public AppTest {};

TEST_F(MainWindow, MissingIndexIsReportedBeforeTheWindowShows) {
    bool visibleAtBox = true;
    boxes.onBox = [&](const platform::MessageBoxCall&) {
        frmMain* m = App::Get().Main();
        visibleAtBox = m && m->Hwnd() && IsWindowVisible(m->Hwnd());
    };
    App::Get().StartMain();
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Es wurde kein Index gefunden."});
    EXPECT_FALSE(visibleAtBox);
    frmMain* m = App::Get().Main();
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLSUCHBEGRIFF)), "Suchen unter 0 MP3s und 0 M3Us");
    EXPECT_TRUE(IsWindowVisible(m->Hwnd()));
    EXPECT_EQ(Text(m->Item(IDC_MAIN_LBLMONATE)), "Monaten geändert/erstellt wurden");
}
