#include "framework/Scene.h"

#include "framework/Application.h"
#include "framework/GameTree.h"
#include "io/DataManager.h"

namespace TZ2
{
Scene::Scene(std::shared_ptr<SceneManager> sceneManager) : Dialog(std::move(sceneManager))
{
    // A screen in front: it takes no input itself and hides nothing behind it,
    // while its dialogs and widgets take input.
    m_Modal = false;
    m_SelfInputActive = false;
    m_ChildrenInputActive = true;
}

Scene::~Scene() = default;

Dialog* Scene::ConstructDialog(const std::string& name)
{
    DataManager* data = DataManager::GetApplicationDataManager();
    if (!data)
        return nullptr;
    SmartPtr<GameNode> node = data->ConstructDialog(name);
    SmartPtr<Dialog> dialog(dynamic_cast<Dialog*>(node.get()));
    if (!dialog)
        return nullptr;
    dialog->SetName(name);
    m_Dialogs.push_back(dialog);
    return dialog.get();
}

void Scene::ActivateDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    // Linking also clears an obsolete mark of an earlier removal.
    GameTree::LinkNodeUnder(this, dialog);
    dialog->Show();
}

void Scene::RemoveDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    dialog->Hide();
    dialog->SetObsolete(true);
    // Last: the list may hold the dialog's last count.
    for (SmartPtr<Dialog>* entry = m_Dialogs.begin(); entry != m_Dialogs.end(); ++entry)
        if (entry->get() == dialog)
        {
            SmartPtr<Dialog>* const next = entry + 1;
            m_Dialogs.erase(entry, next);
            break;
        }
}

bool Scene::HasDialog(Dialog* dialog) const
{
    for (const SmartPtr<Dialog>& entry : m_Dialogs)
        if (entry.get() == dialog)
            return true;
    return false;
}
} // namespace TZ2
