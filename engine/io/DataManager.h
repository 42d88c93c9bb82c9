#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"

namespace TZ2
{
class GameNode;
class ObjectFactory;

// Reads the application's data stores and keeps their setups, blueprints,
// dialogs and scenes as indexes by name; builds scenes, dialogs and
// prototypes from them through the object factory. The indexes share their
// descriptions with the stores, which are let go after loading.
class DataManager
{
public:
    explicit DataManager(const std::shared_ptr<ObjectFactory>& factory = std::shared_ptr<ObjectFactory>());
    virtual ~DataManager();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Reads every store again.
    virtual void Reload();
    void LoadStores();

    void AddFile(const std::string& file) { m_Files.push_back(file); }
    const TZVector<std::string>& GetFiles() const { return m_Files; }
    // The files of the last load that were missing or could not be read.
    const TZVector<std::string>& GetUnreadFiles() const { return m_UnreadFiles; }
    void SetKeepComments(bool keepComments) { m_KeepComments = keepComments; }
    bool GetKeepComments() const { return m_KeepComments; }

    // The description of that name, or null.
    PropertyNode* GetSetupNode(const std::string& name) const;
    PropertyNode* GetBlueprintNode(const std::string& name) const;

    // Builds the object a description names by its type; a missing name
    // gives an empty pointer without a message.
    SmartPtr<GameNode> ConstructScene(const std::string& name) const;
    SmartPtr<GameNode> ConstructDialog(const std::string& name) const;
    SmartPtr<GameNode> ConstructBlueprintObject(const std::string& name) const;

    // The indexes themselves.
    PropertyNode& GetSetups() { return m_Setups; }
    const PropertyNode& GetBlueprints() const { return m_Blueprints; }
    const PropertyNode& GetDialogs() const { return m_Dialogs; }
    const PropertyNode& GetScenes() const { return m_Scenes; }

    // The file a description of the indexes came from, and its name; false
    // for any other node.
    bool FindSource(const AbstractProperty* description, std::string& file, std::string& name) const;

    // The data manager of the running application, or null.
    static DataManager* GetApplicationDataManager();

private:
    SmartPtr<GameNode> Construct(const PropertyNode& index, const std::string& name) const;

    TZVector<std::string> m_Files;
    TZVector<std::string> m_UnreadFiles;
    PropertyNode m_Blueprints;
    PropertyNode m_Dialogs;
    PropertyNode m_Scenes;
    PropertyNode m_Setups;
    PropertyVector m_Stores;
    bool m_KeepComments;
    std::weak_ptr<ObjectFactory> m_ObjectFactory;
    // The file and name of each description of the indexes, for messages.
    std::map<const AbstractProperty*, std::pair<std::string, std::string>> m_SourceFiles;
};
} // namespace TZ2
