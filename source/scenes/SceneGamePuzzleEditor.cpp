/*
 * Lets a puzzle be painted on an editor board and then played as a test. OnInitialize makes the
 * container for the palette, and BuildUpScene fills it with buttons, sets the children for the
 * current mode and selects type 0. A palette click changes the board's selected type, and the
 * highlight is then worked out again from the board. ChangeEditorMode moves between painting and
 * testing: it sets up the labels and buttons first, then has the board store its grid for a test
 * or show the stored grid afterwards. Selection and insert mode are held by the board, not copied
 * here.
 */
#include "scenes/SceneGamePuzzleEditor.h"

#include <algorithm>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "input/KeyboardMessageData.h"
#include "main/BlockTypes.h"
#include "main/EditorBlockTypeButton.h"
#include "main/GameBoardPuzzleEditor.h"
#include "main/Powerups.h"
#include "message/MessageSender.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/SceneLaunch.h"
#include "utils/Services.h"
#include "scenes/SceneMap.h"

using namespace TZ2;

namespace
{
const char* const DIALOG_PUZZLENAME = "DIALOG_PUZZLENAME";
const char* const LABEL_PUZZLENAME = "LABEL_PUZZLENAME";
const char* const BUTTON_PUZZLE_NAME = "BUTTON_PUZZLE_NAME";
const char* const INSERT_ICON = "INSERT_ICON";
// The palette: ten rows of four colours and colour bombs, then the specials,
// the fourth of which is the eraser.
const int COLOUR_BUTTONS = 40;
// Counted from zero among the specials, so the eraser is palette button 43.
const int ERASER_SLOT = 3;
const char* const LABEL_PALETTE_NUMBER = "LABEL_PALETTE_NUMBER";
const char* const GAMEBOARD_Z_PLACEHOLDER = "GAMEBOARD_Z_PLACEHOLDER";
const float CONTAINER_X = 4.0f;
const float CONTAINER_Y = 228.0f;
const float BOARD_X = 260.0f;
const float BOARD_Y = 23.0f;
// In radians, half of pi.
const float QUARTER_TURN = 1.57079632679f;

// The map's music, as the developer launch screen plays it, a little softer.
const int MUSIC_FADE_OUT_MS = 1000;
const float MUSIC_VOLUME = 0.7f;
const int MUSIC_FADE_IN_MS = 100;
const int MUSIC_DELAY_MS = 600;
const unsigned MUSIC_FLAGS = 306;

// Character codes for both cases of each letter, so the shortcuts work with or without shift.
const unsigned long KEY_P_UPPER = 80;
const unsigned long KEY_P_LOWER = 112;
const unsigned long KEY_I_UPPER = 73;
const unsigned long KEY_I_LOWER = 105;

// What a child is in each mode: shown or not, and enabled (1), disabled (0)
// or left as it is (-1).
struct ButtonMode
{
    // Looked up with FindChild; a name that the scene lacks is skipped.
    const char* child;
    bool editShown;
    // Takes effect only when the child is a Button; for other nodes just the visibility matters.
    int editEnabled;
    bool testShown;
    int testEnabled;
};
// One row per child, applied by ConfigureButtons on every mode change. The undo button, for
// example, is hidden while editing and shown but disabled when a test begins. The hint button is
// enabled here, but ChangeEditorMode then corrects that according to whether the puzzle has a
// solution.
const ButtonMode BUTTON_MODES[] = {
    {"CONSOLE_LINES_LEFT", false, -1, true, -1},
    {"CONSOLE_LEVEL", false, -1, false, -1},
    {"CONSOLE_SCORE", false, -1, true, -1},
    {"BUTTON_PUZZLE_UNDO", false, -1, true, 0},
    {"BUTTON_PUZZLE_HINT", false, -1, true, 1},
    {"BUTTON_MENU", false, -1, true, 1},
    {"BUTTON_PAUSE", false, -1, true, 1},
    {"BUTTON_PUZZLEEDITOR_EDIT", false, -1, true, 1},
    {"BUTTON_PUZZLEEDITOR_NEW", true, 1, false, -1},
    {"BUTTON_PUZZLEEDITOR_LOAD", true, 1, false, -1},
    {"BUTTON_PUZZLEEDITOR_SAVE", true, 1, false, -1},
    {"BUTTON_PUZZLEEDITOR_UNDO", true, 1, false, -1},
    {"BUTTON_PUZZLEEDITOR_REDO", true, 1, false, -1},
    {"BUTTON_PUZZLEEDITOR_TEST", true, 1, false, -1},
    {"BUTTON_PUZZLEEDITOR_CLEAR", true, 1, false, -1},
    {"BUTTON_PUZZLEEDITOR_FILL", true, 1, false, -1},
};
} // namespace

// The count starts from the eraser's place, so that button exists even if no power-up has a later
// slot. A highest palette slot of 5 gives 6 specials and 46 buttons. A power-up with a negative
// slot adds nothing.
int SceneGamePuzzleEditor::BlockTypeButtonCount()
{
    int specials = ERASER_SLOT + 1;
    for (const Powerups::Powerup& powerup : Powerups::All())
        specials = std::max(specials, powerup.paletteSlot + 1);
    return COLOUR_BUTTONS + specials;
}

SceneGamePuzzleEditor::PaletteSlot SceneGamePuzzleEditor::GetPaletteSlot(int index)
{
    // Colours and colour bombs fill ten rows of four; the specials follow,
    // the power-ups' where their rows say and the eraser's.
    if (index >= 0 && index < COLOUR_BUTTONS)
        return PaletteSlot{2 * index, index % 4, index / 4};
    if (index >= COLOUR_BUTTONS && index < BlockTypeButtonCount())
    {
        const int special = index - COLOUR_BUTTONS;
        const Powerups::Powerup* powerup = Powerups::OfPaletteSlot(special);
        // The eraser is tested first, so it wins its slot over any power-up. A slot that no
        // power-up claims gets type -1 but keeps its cell. Index 44 is special 4, which lands in
        // column 0, row 11, just below the eraser's row.
        const int type = special == ERASER_SLOT ? GameBoardPuzzleEditor::ERASER : powerup ? powerup->type : -1;
        return PaletteSlot{type, special % 4, COLOUR_BUTTONS / 4 + special / 4};
    }
    // An index outside the palette gives type -1.
    return PaletteSlot{-1, 0, 0};
}

std::shared_ptr<Factory> SceneGamePuzzleEditor::Factory()
{
    return std::make_shared<NodeFactory<SceneGamePuzzleEditor>>();
}

SceneGamePuzzleEditor::SceneGamePuzzleEditor() = default;

SceneGamePuzzleEditor::~SceneGamePuzzleEditor() = default;

SceneGamePuzzleEditor* SceneGamePuzzleEditor::GetCurrent() { return MainSceneAs<SceneGamePuzzleEditor>(); }

// ---- Overrides of the play scene ----

void SceneGamePuzzleEditor::SetProperties(PropertyNode* node)
{
    SceneGameBase::SetProperties(node);
    // Set after the base has read the node, so that no level from there remains.
    m_Level = -1;
}

void SceneGamePuzzleEditor::Setup(const LuaVar&) {}

// The base sees every command before the names are compared here. Undo, redo, clear and fill are
// not carried out by the scene but passed on to the board.
void SceneGamePuzzleEditor::HandleCommand(const std::string& command, BaseObject* sender)
{
    SceneGameBase::HandleCommand(command, sender);
    if (command == "EDITOR_EDIT")
        ChangeEditorMode(MODE_EDIT);
    else if (command == "EDITOR_TEST")
        ChangeEditorMode(MODE_TEST);
    else if (command == "EDITOR_SAVE")
    {
        // Nothing is written: saving only makes sure the puzzle has a name.
        if (m_PuzzleName.empty())
        {
            // Raised before the dialog opens, so the flag already tells that the name is being
            // asked for because of a save. OnInputPuzzleName lowers it again.
            m_bNameBeforeSave = true;
            PromptForPuzzleName();
        }
    }
    else if (command == "EDITOR_NEW")
        InitializeNewEdit();
    else if (command == "EDITOR_UNDO" || command == "EDITOR_REDO" || command == "EDITOR_CLEAR" ||
             command == "EDITOR_FILL")
        SendGameBoardCommand(command);
    else if (command == "EDITOR_PUZZLE_NAME")
        PromptForPuzzleName();
    else if (command == "BACK_TO_MENU")
        SceneLaunch::Goto("SCENE_MAP", SceneClass::Of<SceneMap>(), {"scenemap"}, "TRANSITION_TIP", true);
    // "EDITOR_LOAD" and anything else: nothing here.
}

void SceneGamePuzzleEditor::OnInitialize()
{
    SceneGameBase::OnInitialize();
    // May be null when the description lacks the label; SetPuzzleName checks for that.
    m_lblPuzzleName = ChildAs<Label>(this, LABEL_PUZZLENAME);
    if (m_lblPuzzleName)
    {
        m_lblPuzzleName->SetVisible(false);
        // Anchored at its centre before the quarter turn, so the label turns about its middle.
        m_lblPuzzleName->SetAnchorPoint(ANCHOR_CENTER);
        m_lblPuzzleName->SetRotation(QUARTER_TURN);
        if (GameNode* button = FindChild(BUTTON_PUZZLE_NAME))
            GameTree::LinkNodeAfter(button, m_lblPuzzleName.get());
        else
            Platform::OutputDebugStringFormat("Puzzle editor \"%s\": the description has no child \"%s\"\n",
                                              GetName().c_str(), BUTTON_PUZZLE_NAME);
    }
    else
        Platform::OutputDebugStringFormat("Puzzle editor \"%s\": the description has no label \"%s\"\n",
                                          GetName().c_str(), LABEL_PUZZLENAME);
    // Done whether or not the label was found, because the palette buttons created in BuildUpScene
    // need this container as their parent.
    CreateEditorBlockTypeContainer();
}

void SceneGamePuzzleEditor::CreateEditorBlockTypeContainer()
{
    m_sprBlockTypeContainer = new Sprite(CONTAINER_X, CONTAINER_Y, 1.0f, 1.0f);
    // The container goes directly before the insert icon in the tree.
    if (GameNode* icon = FindChild(INSERT_ICON))
        GameTree::LinkNodeBefore(icon, m_sprBlockTypeContainer.get());
    else
    {
        Platform::OutputDebugStringFormat("Puzzle editor \"%s\": the description has no child \"%s\"\n",
                                          GetName().c_str(), INSERT_ICON);
        // Without the icon there is no place to link to, so the container becomes an ordinary
        // child and the palette still has a parent.
        AddChild(m_sprBlockTypeContainer.get());
    }
}

void SceneGamePuzzleEditor::OnActivate()
{
    // The scene's own activation, not the play scene's: no level sequence.
    SceneQuarrix::OnActivate();
    ResourceManager* resources = Resources();
    // A missing resource manager and a missing stream are treated alike: a message is written and
    // the scene carries on without starting music.
    std::shared_ptr<SoundStream> music = resources ? resources->GetStream(MUSIC_MAP, SECTION_MUSIC) : nullptr;
    if (!music)
        Platform::OutputDebugStringFormat("Puzzle editor: no music \"%s\" in section \"%s\"\n", MUSIC_MAP,
                                          SECTION_MUSIC);
    else if (SoundManager* sounds = Sounds())
        sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, MUSIC_VOLUME, MUSIC_FADE_IN_MS, music, MUSIC_DELAY_MS, MUSIC_FLAGS);
    if (g_App && g_App->m_MessageBus)
        g_App->m_MessageBus->AddMessageListener(this);
}

void SceneGamePuzzleEditor::BuildUpScene()
{
    SceneGameBase::BuildUpScene();
    // The order matters. The buttons must exist before ConfigureButtons can show or hide them, and
    // the selection must be set before HighlightSelectedPiece reads it back from the board.
    CreateBlockTypeButtons();
    ConfigureButtons();
    if (m_EditorBoard)
        m_EditorBoard->SetSelectedBlockType(0);
    HighlightSelectedPiece();
}

bool SceneGamePuzzleEditor::OnKeyDown(const KeyboardMessageData& data)
{
    const unsigned long key = data.GetCharacter();
    if (key == KEY_P_UPPER || key == KEY_P_LOWER)
    {
        // Wraps around after the last palette, so 8 is followed by 0.
        SetPaletteNumber((m_PaletteNumber + 1) % PALETTE_COUNT);
        if (m_EditorBoard)
            m_EditorBoard->ShowCurrentPuzzleGrid();
    }
    else if ((key == KEY_I_UPPER || key == KEY_I_LOWER) && m_nEditorMode == MODE_EDIT && m_EditorBoard)
    {
        // The board's own flag is the one that counts; the icon only mirrors it. ConfigureButtons
        // works out the icon's visibility from the same flag when the mode changes.
        const bool on = !m_EditorBoard->IsInsertMode();
        m_EditorBoard->SetInsertMode(on);
        if (GameNode* icon = FindChild(INSERT_ICON))
            icon->SetVisible(on);
    }
    return false;
}

void SceneGamePuzzleEditor::SendGameBoardCommand(const std::string& command)
{
    if (m_EditorBoard)
        m_EditorBoard->HandleCommand(command, this);
}

void SceneGamePuzzleEditor::CreateGameBoards()
{
    // The placeholder is only checked for. Its absence is reported, and the board is added all the
    // same.
    if (!FindChild(GAMEBOARD_Z_PLACEHOLDER))
        Platform::OutputDebugStringFormat("Puzzle editor \"%s\": the description has no child \"%s\"\n",
                                          GetName().c_str(), GAMEBOARD_Z_PLACEHOLDER);
    // Kept here under its own type as well as handed to AddBoard, so the editor's calls need no
    // search or cast through the base's boards.
    m_EditorBoard = new GameBoardPuzzleEditor();
    AddBoard(m_EditorBoard.get(), 1.0f, BOARD_X, BOARD_Y, false);
}

void SceneGamePuzzleEditor::SetUpGameBoards()
{
    if (m_EditorBoard)
        m_EditorBoard->Initialize(m_PaletteNumber);
}

void SceneGamePuzzleEditor::SetupUILabels()
{
    if (m_nEditorMode == MODE_TEST)
    {
        SceneGameBase::SetupUILabels();
        // A test has no level number worth showing, since the level stays at -1.
        if (m_LevelLabel)
            m_LevelLabel->SetVisible(false);
        return;
    }
    // While editing, the base's label setup is not run and the number labels are simply hidden.
    for (const char* name : {"LINES_LEFT_NUM", "LEVEL_NUM", "SCORE_NUM"})
        if (GameNode* label = FindChild(name))
            label->SetVisible(false);
}

void SceneGamePuzzleEditor::SetPaletteNumber(int palette)
{
    SceneGameBase::SetPaletteNumber(palette);
    // Before the palette buttons are created this has nothing to loop over, so an early call
    // changes only the base's palette number and the label.
    ReinitializeEditorBlockTypeButtons(palette);
    if (auto* label = ChildAs<Label>(this, LABEL_PALETTE_NUMBER))
        label->SetText(UTF8String(std::to_string(palette)));
}

void SceneGamePuzzleEditor::SetGameBoardState(eGameState state)
{
    if (m_EditorBoard)
        m_EditorBoard->ChangeGameState(state);
}

void SceneGamePuzzleEditor::CreatePowerupTray() {}

void SceneGamePuzzleEditor::InitializePowerupTray()
{
    if (GameNode* holder = FindChild("CONSOLE_POWERUP_HOLDER"))
        holder->SetVisible(false);
}

void SceneGamePuzzleEditor::CommunicateTrayPowerupClick(int type)
{
    if (m_EditorBoard)
        m_EditorBoard->SetSelectedBlockType(type);
    HighlightSelectedPiece();
}

void SceneGamePuzzleEditor::ShowBonusScore(int, float, float) {}

void SceneGamePuzzleEditor::OnSpaceBarPressed() {}

void SceneGamePuzzleEditor::OnGameOverSequenceDone() {}

// ---- The editor ----

void SceneGamePuzzleEditor::SetPuzzleName(const UTF8String& name)
{
    // Stored even when there is no label, because the save command decides by this name whether to
    // ask for one.
    m_PuzzleName = name;
    if (!m_lblPuzzleName)
        return;
    if (name.empty())
        m_lblPuzzleName->SetVisible(false);
    else
    {
        m_lblPuzzleName->SetVisible(true);
        m_lblPuzzleName->SetText(name);
    }
}

void SceneGamePuzzleEditor::PromptForPuzzleName()
{
    // The dialog is built and activated by the current main scene. If the scene or the dialog is
    // missing, nothing opens and the name stays as it was.
    Scene* scene = MainScene();
    if (!scene)
        return;
    Dialog* dialog = scene->ConstructDialog(DIALOG_PUZZLENAME);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("Puzzle editor: the data has no dialog \"%s\"\n", DIALOG_PUZZLENAME);
        return;
    }
    scene->ActivateDialog(dialog);
}

void SceneGamePuzzleEditor::OnInputPuzzleName() { m_bNameBeforeSave = false; }

void SceneGamePuzzleEditor::InitializeNewEdit()
{
    if (m_EditorBoard)
    {
        m_EditorBoard->InitializeNewEdit();
        // The selection returns to type 0, the first colour button, and the highlight below must
        // follow that change.
        m_EditorBoard->SetSelectedBlockType(0);
    }
    HighlightSelectedPiece();
    // With the name emptied, the next save asks for one again.
    SetPuzzleName(UTF8String());
}

void SceneGamePuzzleEditor::ChangeEditorMode(int mode)
{
    // Must be stored first, because SetupUILabels and ConfigureButtons read the mode from this
    // member rather than from an argument.
    m_nEditorMode = mode;
    SetupUILabels();
    ConfigureButtons();
    if (!m_EditorBoard)
        return;
    m_EditorBoard->SetTestMode(mode == MODE_TEST);
    m_EditorBoard->InitializeNewGame();
    // Any value other than MODE_TEST takes the editing branch.
    if (mode == MODE_TEST)
    {
        // Keeps the painted grid before play can change it; the editing branch brings it back with
        // ShowInitialPuzzleGrid.
        m_EditorBoard->StoreInitialPuzzleState();
        // Has to come after ConfigureButtons, whose table enables the hint button for every test.
        // Here it stays enabled only if the board has a solution.
        EnableHintButton(m_EditorBoard->HasSolution());
        SetState(eGameState::PLAYING);
    }
    else
    {
        m_EditorBoard->ShowInitialPuzzleGrid();
        m_EditorBoard->ResetGrid(false);
        SetState(eGameState::READY);
        // The board's new game shows its move count; editing keeps it hidden.
        SetupUILabels();
    }
}

void SceneGamePuzzleEditor::ConfigureButtons()
{
    const bool test = m_nEditorMode == MODE_TEST;
    // Visibility is set in both modes, while an enabled value of -1 leaves that part of the button
    // alone. Children absent from the scene are skipped without a message.
    for (const ButtonMode& row : BUTTON_MODES)
    {
        GameNode* node = FindChild(row.child);
        if (!node)
            continue;
        node->SetVisible(test ? row.testShown : row.editShown);
        const int enabled = test ? row.testEnabled : row.editEnabled;
        if (enabled >= 0)
            if (auto* button = dynamic_cast<Button*>(node))
                button->SetEnabled(enabled == 1);
    }
    for (const SmartPtr<EditorBlockTypeButton>& button : m_BlockTypeButtons)
        button->SetVisible(!test);
    // The icon needs both edit mode and the board's insert mode, so it disappears during a test
    // and returns afterwards if insert mode is still on.
    if (GameNode* icon = FindChild(INSERT_ICON))
        icon->SetVisible(!test && m_EditorBoard && m_EditorBoard->IsInsertMode());
}

void SceneGamePuzzleEditor::CreateBlockTypeButtons()
{
    // Adds to the list without emptying it, so this is meant to run once per scene; a second run
    // would double the palette.
    for (int i = 0; i < BlockTypeButtonCount(); ++i)
    {
        SmartPtr<EditorBlockTypeButton> button(new EditorBlockTypeButton(m_PaletteNumber));
        // Hidden until InitializeEditorBlockTypeButtons has given the button its type and place.
        button->SetVisible(false);
        // A palette button is no stock of power-ups: no count shows on it.
        if (NumberLabel* count = button->GetCountLabel())
            count->SetVisible(false);
        if (m_sprBlockTypeContainer)
            m_sprBlockTypeContainer->AddChild(button.get());
        // The position in this list is the palette index that GetPaletteSlot expects, so the order
        // of the buttons must not change.
        m_BlockTypeButtons.push_back(button);
    }
    InitializeEditorBlockTypeButtons();
}

void SceneGamePuzzleEditor::InitializeEditorBlockTypeButtons()
{
    for (int i = 0; i < m_BlockTypeButtons.size(); ++i)
    {
        EditorBlockTypeButton* button = m_BlockTypeButtons[i].get();
        const PaletteSlot slot = GetPaletteSlot(i);
        button->SetType(slot.type);
        button->SetVisible(true);
        // The cell size is the button's own size. Button 43, in column 3 and row 10, lies three
        // widths across and ten heights down.
        button->SetLocation(slot.column * button->GetWidth(), slot.row * button->GetHeight());
    }
}

void SceneGamePuzzleEditor::ReinitializeEditorBlockTypeButtons(int palette)
{
    for (const SmartPtr<EditorBlockTypeButton>& button : m_BlockTypeButtons)
    {
        // The new palette is given to every button before types and places are assigned again,
        // which also makes the buttons visible.
        button->SetPalette(palette);
        button->SetVisible(false);
    }
    InitializeEditorBlockTypeButtons();
}

void SceneGamePuzzleEditor::HighlightSelectedPiece()
{
    // Old highlights are cleared before the board is checked, so none remains when there is no
    // board.
    for (const SmartPtr<EditorBlockTypeButton>& button : m_BlockTypeButtons)
        if (button->IsHighlighted())
            button->Highlight(false);
    if (!m_EditorBoard)
        return;
    const int selected = m_EditorBoard->GetSelectedBlockType();
    // There is no early exit: every button whose type equals the selected one is lit. Call this
    // after changing the selection, as the type is read from the board.
    for (const SmartPtr<EditorBlockTypeButton>& button : m_BlockTypeButtons)
        if (button->GetType() == selected)
            button->Highlight(true);
}
