#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "scenes/SceneGameBase.h"

namespace TZ2
{
class Label;
class Sprite;
} // namespace TZ2

class EditorBlockTypeButton;
class GameBoardPuzzleEditor;

// The developer's puzzle editor: one editor board, a palette of 46 block
// types to paint it with, and two modes. In edit mode the palette and the
// edit buttons show and the board paints; in test mode the painted grid is
// played as a puzzle, with the puzzle's undo and hint buttons, and editing
// resumes on the grid as it was when the test began. The puzzle lives in
// memory only: no file is read or written. P steps through the nine block
// palettes, I toggles the board's insert mode while editing.
class SceneGamePuzzleEditor : public SceneGameBase
{
public:
    static constexpr int MODE_EDIT = 0;
    static constexpr int MODE_TEST = 1;
    static constexpr int PALETTE_COUNT = 9;

    // What palette button i paints, and its cell in the palette's grid.
    struct PaletteSlot
    {
        int type;
        int column;
        int row;
    };
    static PaletteSlot GetPaletteSlot(int index);
    // The palette's buttons: the 40 colours and colour bombs, then the specials.
    static int BlockTypeButtonCount();

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneGamePuzzleEditor();
    ~SceneGamePuzzleEditor() override;

    // The current main scene when it is the editor, else null.
    static SceneGamePuzzleEditor* GetCurrent();

    // ---- Overrides of the play scene ----
    // The play scene's and then level -1, which loads no puzzle file.
    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The play scene's handling first, then the editor's commands.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    void OnInitialize() override;
    // The map's music; no level starts.
    void OnActivate() override;
    void BuildUpScene() override;
    // P and I; never consumes the key.
    bool OnKeyDown(const TZ2::KeyboardMessageData& data) override;
    void SendGameBoardCommand(const std::string& command) override;
    void CreateGameBoards() override;
    void SetUpGameBoards() override;
    void SetupUILabels() override;
    void SetPaletteNumber(int palette) override;
    void SetGameBoardState(eGameState state) override;
    void CreatePowerupTray() override;
    void InitializePowerupTray() override;
    // A palette button was pressed: its type becomes the selected one.
    void CommunicateTrayPowerupClick(int type) override;
    void ShowBonusScore(int points, float x, float y) override;
    void OnSpaceBarPressed() override;
    // A lost test ends nowhere: editing resumes with "EDITOR_EDIT".
    void OnGameOverSequenceDone() override;

    // ---- The editor ----
    // Keeps the name; the label shows a name and hides for an empty one.
    void SetPuzzleName(const TZ2::UTF8String& name);
    void PromptForPuzzleName();
    // The name dialog has set a name.
    void OnInputPuzzleName();
    void InitializeNewEdit();
    void ChangeEditorMode(int mode);
    // Shows, hides, enables and disables the children by the mode.
    void ConfigureButtons();
    void CreateBlockTypeButtons();
    void InitializeEditorBlockTypeButtons();
    void ReinitializeEditorBlockTypeButtons(int palette);
    void CreateEditorBlockTypeContainer();
    // Highlights the buttons of the board's selected type only.
    void HighlightSelectedPiece();

    const TZ2::UTF8String& GetPuzzleName() const { return m_PuzzleName; }
    int GetEditorMode() const { return m_nEditorMode; }
    bool IsNameBeforeSave() const { return m_bNameBeforeSave; }
    GameBoardPuzzleEditor* GetEditorBoard() const { return m_EditorBoard.get(); }
    const TZ2::TZVector<TZ2::SmartPtr<EditorBlockTypeButton>>& GetBlockTypeButtons() const
    {
        return m_BlockTypeButtons;
    }
    TZ2::Sprite* GetBlockTypeContainer() const { return m_sprBlockTypeContainer.get(); }
    TZ2::Label* GetPuzzleNameLabel() const { return m_lblPuzzleName.get(); }

private:
    TZ2::UTF8String m_PuzzleName;
    TZ2::TZVector<TZ2::SmartPtr<EditorBlockTypeButton>> m_BlockTypeButtons;
    TZ2::SmartPtr<TZ2::Sprite> m_sprBlockTypeContainer;
    int m_nEditorMode = MODE_EDIT;
    bool m_bNameBeforeSave = false;
    TZ2::SmartPtr<GameBoardPuzzleEditor> m_EditorBoard;
    TZ2::SmartPtr<TZ2::Label> m_lblPuzzleName;
};
