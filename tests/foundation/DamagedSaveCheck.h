#pragma once

#include <string>

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// What a load said of a damaged save: the file named on one line (beside the
// lines that name its kept copies), with the reason and the kept copy's name,
// or, for a file that cannot be copied, that it is left as it is.
inline ::testing::AssertionResult NamesTheDamagedFileOnce(const std::string& said, const std::string& file,
                                                          const std::string& reason, bool kept = true)
{
    size_t lines = 0;
    for (size_t at = said.find(file); at != std::string::npos; at = said.find(file, at + 1))
        lines += said.compare(at + file.size(), 4, ".bak") != 0;
    if (lines != 1)
        return ::testing::AssertionFailure() << lines << " lines name '" << file << "' in: " << said;
    if (said.find(reason) == std::string::npos)
        return ::testing::AssertionFailure() << "no reason \"" << reason << "\" in: " << said;
    if (kept && said.find("'" + file + ".bak'") == std::string::npos)
        return ::testing::AssertionFailure() << "no kept copy '" << file << ".bak' in: " << said;
    if (!kept && said.find("it is left as it is") == std::string::npos)
        return ::testing::AssertionFailure() << "not said to be left as it is: " << said;
    return ::testing::AssertionSuccess();
}

// While it lives, file permissions hold for this thread even when the tests
// run as root, so that a file without read permission cannot be opened.
class FilePermissionsHold
{
public:
    FilePermissionsHold()
    {
        if (geteuid() != 0 || syscall(SYS_capget, &m_Header, m_Saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_Saved[0], m_Saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_Reduced = syscall(SYS_capset, &m_Header, reduced) == 0;
    }
    ~FilePermissionsHold()
    {
        if (m_Reduced)
            syscall(SYS_capset, &m_Header, m_Saved);
    }
    FilePermissionsHold(const FilePermissionsHold&) = delete;
    FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;

private:
    __user_cap_header_struct m_Header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_Saved[2] = {};
    bool m_Reduced = false;
};
