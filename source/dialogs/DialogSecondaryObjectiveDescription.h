#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// Drops in before a quest level with a bonus goal (types 1 to 8): a header,
// the goal in one sentence with its number filled in, and the goal's icon.
// Continuing tells the play scene the introduction is over, then the dialog
// goes at once.
class DialogSecondaryObjectiveDescription : public DialogMoving
{
public:
    static const char* const COMMAND_CONTINUE;
    // What the play scene receives when the introduction is over.
    static const char* const COMMAND_CLOSED;
    static const int FIRST_TYPE = 1;
    static const int LAST_TYPE = 8;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogSecondaryObjectiveDescription();
    ~DialogSecondaryObjectiveDescription() override;

    // Before the dialog is shown.
    void SetSecondaryObjectiveInformation(int type, int goal);
    // The content, then the drop-in, so the text is in place while it falls.
    void OnShow() override;
    // "CONTINUE"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // The header, the goal's sentence ("#" standing for the goal, written
    // with the string table's digit grouping) and the icon of the type.
    // Another type keeps the description's sentence and icon.
    void CreateContent();

    int GetType() const { return m_Type; }
    int GetGoal() const { return m_Goal; }

private:
    int m_Type;
    int m_Goal;
};
