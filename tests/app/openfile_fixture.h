// The main window of one scanner family of each kind, with a memory file
// opened as the user opens it: the fixture of the tests of what a file's
// values become at Open and what the save after it writes.
#pragma once

#include <string>

#include "app/commands.h"
#include "editor/editor_fixture.h"
#include "memory/tables.h"
#include "support/scripted_ui.h"

namespace kyv::test {

struct FamilyModel {
    const char* name;
    int bc785d, x96, ubc33;
};
// A model of each family.
inline constexpr FamilyModel kFamilyModels[] = {{"BC250D", 0, 0, 0}, {"BC796D", 1, 1, 0}};

inline std::string family_model_name(const ::testing::TestParamInfo<FamilyModel>& i) {
    return i.param.name;
}

class OpenFileTest : public EditorWindowTest, public ::testing::WithParamInterface<FamilyModel> {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(GetParam().bc785d, GetParam().x96, GetParam().ubc33);
        cfg().step_logic = 0;
        path = temp_path(QStringLiteral("saved.mem"));
    }

    // Opens `source` (File > Open), whose one message names the values that
    // came in changed; that message's whole list (its details when the
    // text names only the first of a long one).
    QString open_naming_changes(const QString& source) {
        state().datachanged = 0;
        ui_.expect_file(source).expect_message(
            QStringLiteral("These values of the file come in changed"));
        run_command(*w, QStringLiteral("tabopen"));
        EXPECT_TRUE(ui_.script_done());
        if (ui_.prompts.empty()) return {};
        const Prompt& told = ui_.prompts.back();
        return told.details.isEmpty() ? told.text : told.details;
    }

    // The file the tests save to.
    QString path;
};

}  // namespace kyv::test
