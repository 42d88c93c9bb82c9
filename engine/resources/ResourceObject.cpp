/*
 * Keeps the state that resources share: file name, archive mask, finished flag and error.
 * SetProperties or Setup fills in the file and archive; a load that fails must record it with
 * SetError before SetFinished, which does the reporting. FreeResource puts the object back to
 * unloaded and wakes the manager's loader. This base loads nothing itself: its Preload and
 * MakeDecodeStep are empty.
 */
#include "resources/ResourceObject.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "core/Keywords.h"
#include "resources/MediaContext.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"

namespace TZ2
{
// The order matters: a keyword's index times two is its archive mask, so the third entry, index 2,
// gives 4. The closing nullptr ends the search in SetProperties.
const char* g_ArchiveTypeIdentifiers[5] = {PROP_VAL_ARCHIVE_FILE, PROP_VAL_ARCHIVE_ZIP, PROP_VAL_ARCHIVE_FILEENCRYPT,
                                           PROP_VAL_ARCHIVE_ZIPENCRYPT, nullptr};

namespace
{
// Only ever incremented, so two differing readings of GetFreeCount show that some resource was
// freed in between.
std::atomic<uint64_t> g_FreeCount{0};

// The archive mask of a keyword's index in g_ArchiveTypeIdentifiers.
int ArchiveMaskOfIndex(int index) { return index * 2; }
} // namespace

ResourceObject::ResourceObject()
    : m_Finished(false), m_Error(RESOURCE_ERROR_NONE), m_Units(1), m_ArchiveType(ARCHIVETYPE_CURRENT)
{
}

ResourceObject::ResourceObject(const std::string& file) : ResourceObject()
{
    // An empty name leaves m_File empty, which Equals takes as having no file to compare.
    if (!file.empty())
        m_File = MakeStandardFileName(file);
}

ResourceObject::~ResourceObject() = default;

void ResourceObject::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_FILE))
        m_File = MakeStandardFileName(node->GetPropString(PROP_FILE));
    if (node->HasProperty(PROP_ARCHIVE))
    {
        const std::string archive = node->GetPropString(PROP_ARCHIVE);
        // An unknown keyword matches nothing and leaves the archive type as it was.
        for (int i = 0; g_ArchiveTypeIdentifiers[i]; ++i)
        {
            if (archive == g_ArchiveTypeIdentifiers[i])
            {
                m_ArchiveType = ArchiveFlags(ArchiveMaskOfIndex(i));
                break;
            }
        }
    }
}

void ResourceObject::Setup(const LuaVar& table)
{
    LuaVar file = table.QueryVar(PROP_FILE);
    if (file.IsString())
        m_File = MakeStandardFileName(static_cast<std::string>(file));
    // The default must be negative, because 0 is a valid index whose mask is 0.
    const int archive = table.CheckOption(PROP_ARCHIVE, g_ArchiveTypeIdentifiers, -1);
    if (archive >= 0)
        m_ArchiveType = ArchiveFlags(ArchiveMaskOfIndex(archive));
}

void ResourceObject::Preload(ResourceManager*) {}

// An empty function means there is no decode step; test it first, since calling it throws
// std::bad_function_call.
std::function<void()> ResourceObject::MakeDecodeStep(ResourceManager*) { return {}; }

void ResourceObject::FreeResource()
{
    // A freed resource of a queued section must be loaded again: wake the loader.
    std::shared_ptr<MediaContext> context = GetMediaContext();
    if (std::shared_ptr<ResourceManager> manager = context ? context->GetResourceManager() : nullptr)
        manager->Resume();
    m_Finished = false;
    m_Error = RESOURCE_ERROR_NONE;
    m_ErrorReason.clear();
    m_Reported = false;
    ++g_FreeCount;
}

uint64_t ResourceObject::GetFreeCount() { return g_FreeCount.load(); }

// An object without a file equals nothing, not even itself. The archive type is not compared.
bool ResourceObject::Equals(ResourceObject* other) { return other && !m_File.empty() && other->m_File == m_File; }

std::string ResourceObject::ToString() const { return ToStringable::ToString() + ToStringForResource(); }

std::string ResourceObject::ToStringForResource() const
{
    std::string text = "\"" + m_File + "\"";
    // Finished means the load ended, not that it succeeded, so this can stand beside an error.
    if (m_Finished)
        text += " Loaded.";
    if (m_Error != RESOURCE_ERROR_NONE)
        text += " Error: " + GetErrorMessage() + " [" + std::to_string(static_cast<int>(m_Error)) + "]";
    return text;
}

void ResourceObject::SetFinished()
{
    m_Finished = true;
    // A failure is printed once, until FreeResource clears m_Reported; sub-resources print nothing
    // here.
    if (m_Error == RESOURCE_ERROR_NONE || m_SubResource || m_Reported)
        return;
    m_Reported = true;
    std::string line = "Resource";
    if (!m_Id.empty())
        line += " \"" + m_Id + "\"";
    line += " (file \"" + m_File + "\") failed: " + (m_ErrorReason.empty() ? GetErrorMessage() : m_ErrorReason) + "\n";
    Platform::OutputDebugString(line);
}

void ResourceObject::SetError(eResourceError code) { m_Error = code; }

void ResourceObject::SetError(eResourceError code, const std::string& reason)
{
    SetError(code);
    m_ErrorReason = reason;
}

// Bounds are inclusive, and NaN and infinities fail. Only the first failure is kept: 300 against 0
// to 255 for key "w" stores "out of range: w 300". Setting the resource error is left to the
// caller.
bool ResourceObject::CheckRange(const char* key, double value, double min, double max)
{
    if (std::isfinite(value) && value >= min && value <= max)
        return true;
    if (m_RangeError.empty())
    {
        char number[32];
        std::snprintf(number, sizeof(number), "%.15g", value);
        m_RangeError = std::string("out of range: ") + key + " " + number;
    }
    return false;
}

std::string ResourceObject::GetErrorMessage(int code)
{
    switch (code)
    {
    case RESOURCE_ERROR_NONE:
        return "None.";
    case RESOURCE_ERROR_UNSPECIFIED:
        return "Unspecified.";
    case RESOURCE_ERROR_OUT_OF_MEMORY:
        return "Out of memory.";
    case RESOURCE_ERROR_PREREQUISITES:
        return "Prerequisites not fulfilled.";
    case RESOURCE_ERROR_FILE_NOT_FOUND:
        return "File not found.";
    case RESOURCE_ERROR_FILENAME_EMPTY:
        return "Filename is empty.";
    case RESOURCE_ERROR_INVALID_FORMAT:
        return "Invalid format.";
    case RESOURCE_ERROR_SUB_RESOURCE:
        return "A sub-resource didn't load.";
    case RESOURCE_ERROR_TOO_BIG:
        return "The file or the dimensions is too big.";
    default:
        return "Unknown.";
    }
}
} // namespace TZ2
