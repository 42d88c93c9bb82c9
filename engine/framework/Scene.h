#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "sprite/Dialog.h"

namespace TZ2
{
class SceneManager;

// A top-level screen, itself a dialog, that holds the dialogs opened over it.
// So far it stands for a screen in front that is active, keeps its list of
// dialogs and opens and removes them; the screen's own life cycle is not here yet.
class Scene : public Dialog
{
public:
    explicit Scene(std::shared_ptr<SceneManager> sceneManager = std::shared_ptr<SceneManager>());
    ~Scene() override;

    // The dialog described under that name in the data stores, named so and
    // kept in the list; not linked or shown yet. Null when none is built.
    Dialog* ConstructDialog(const std::string& name);
    // Links the dialog as the scene's last child (drawn last, offered input
    // first) and shows it. Null: nothing.
    void ActivateDialog(Dialog* dialog);
    // Hides the dialog, marks it obsolete for the purge and drops it from the
    // list. Null: nothing.
    void RemoveDialog(Dialog* dialog);
    bool HasDialog(Dialog* dialog) const;
    const TZVector<SmartPtr<Dialog>>& GetDialogs() const { return m_Dialogs; }

private:
    TZVector<SmartPtr<Dialog>> m_Dialogs;
};
} // namespace TZ2
