#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/ToStringable.h"
#include "io/ArchiveType.h"

namespace TZ2
{
class LuaVar;
class PropertyNode;
class ResourceManager;

// Why a load failed; RESOURCE_ERROR_NONE while nothing did.
enum eResourceError : int32_t
{
    RESOURCE_ERROR_NONE = -1,
    RESOURCE_ERROR_UNSPECIFIED = 0,
    RESOURCE_ERROR_OUT_OF_MEMORY = 1,
    RESOURCE_ERROR_PREREQUISITES = 2,
    RESOURCE_ERROR_FILE_NOT_FOUND = 3,
    RESOURCE_ERROR_FILENAME_EMPTY = 4,
    RESOURCE_ERROR_INVALID_FORMAT = 5,
    RESOURCE_ERROR_SUB_RESOURCE = 6,
    RESOURCE_ERROR_TOO_BIG = 7,
};

// The archive keywords in mask order (0, 2, 4, 6), ended by a null entry; the
// Lua reader takes it as its list of options.
extern const char* g_ArchiveTypeIdentifiers[5];

// The base of every resource kind: its file, how the file is read, and whether
// a load attempt has ended and how. "Loaded" means finished, with or without an
// error. Resources have no locks: the resource manager's mutex guards them.
class ResourceObject : public BaseObject, public ToStringable
{
public:
    ResourceObject();
    explicit ResourceObject(const std::string& file);
    ~ResourceObject() override;

    // Reads "file" and "archive"; a null node changes nothing.
    virtual void SetProperties(PropertyNode* node);
    virtual void Setup(const LuaVar& table);
    // Runs when the section is queued, on the queueing thread.
    virtual void Preload(ResourceManager* manager);
    // Ends with SetFinished, also after a failure.
    virtual void Load(ResourceManager* manager) = 0;
    // The slow part of the next load, for a kind that can do it without the
    // manager's lock. The loader asks for it under the lock and runs it with
    // the lock let go; the step works only on what it owns (a copy of the
    // resource, a decoder nobody else can reach), and the Load that follows,
    // under the lock again, takes over what it made. Empty, as here: Load
    // does all of it under the lock.
    virtual std::function<void()> MakeDecodeStep(ResourceManager* manager);
    // What the kind produced, or empty.
    virtual std::shared_ptr<BaseObject> GetResource() = 0;
    // Back to unfinished without error, so the next request loads it again.
    // Kinds release what they produced and then call this.
    virtual void FreeResource();
    virtual bool Equals(ResourceObject* other);
    std::string ToString() const override;
    virtual std::string ToStringForResource() const;
    // Ends the load; a failed load says once, on the diagnostic output, which
    // resource and file failed and why (a sub-resource leaves that to its owner).
    virtual void SetFinished();
    virtual void SetError(eResourceError code);
    // The same, with the reason in words ("out of range: columncount 0", the
    // decoder's own message).
    void SetError(eResourceError code, const std::string& reason);
    const std::string& GetErrorReason() const { return m_ErrorReason; }
    // The name the resource list gives it; the first name wins.
    void SetId(const std::string& id)
    {
        if (m_Id.empty())
            m_Id = id;
    }
    const std::string& GetId() const { return m_Id; }
    // A part of another resource (a font's image, an image's mask) reports
    // nothing itself: its owner fails with its reason.
    void SetSubResource(bool part) { m_SubResource = part; }

    // The text of an error code; codes outside the table give "Unknown.".
    static std::string GetErrorMessage(int code);
    std::string GetErrorMessage() const { return GetErrorMessage(m_Error); }

    // How many times any resource was freed; sections use it to know that a
    // resource they saw finished may no longer be.
    static uint64_t GetFreeCount();

    const std::string& GetFile() const { return m_File; }
    bool IsFinished() const { return m_Finished; }
    eResourceError GetError() const { return m_Error; }
    int GetUnits() const { return m_Units; }
    ArchiveFlags GetArchiveType() const { return m_ArchiveType; }
    void SetArchiveType(ArchiveFlags archiveType) { m_ArchiveType = archiveType; }

protected:
    // Relative to the data folder, in MakeStandardFileName form.
    std::string m_File;
    // Becomes false again only through FreeResource.
    bool m_Finished;
    eResourceError m_Error;
    // Weight in the load progress.
    int32_t m_Units;
    ArchiveFlags m_ArchiveType;

    // Checks a number read from a resource list; the first one outside
    // [min, max] is kept, and the load fails with it. Returns whether it fits.
    bool CheckRange(const char* key, double value, double min, double max);
    // "out of range: <key> <value>" for the first number that did not fit, or empty.
    std::string m_RangeError;

private:
    std::string m_Id;
    std::string m_ErrorReason;
    bool m_SubResource = false;
    bool m_Reported = false;
};
} // namespace TZ2
