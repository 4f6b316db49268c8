#include "core/journal/JournalFolder.h"

#include "core/file/StateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace quorvel {

namespace {

std::string stampedName(const char* kind)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "00000000-000000";
    if (::gmtime_r(&now, &utc) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return std::string(kind) + "-" + stamp + "-" + std::to_string(::getpid()) + ".qvj";
}

// The names in the folder that begin with prefix and end with ending.
std::vector<std::string> namesOf(int folder, std::string_view prefix, std::string_view ending = ".qvj")
{
    std::vector<std::string> names;
    DIR* dir = ::fdopendir(::dup(folder));
    if (dir == nullptr)
        return names;
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(prefix) && name.ends_with(ending))
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Whether a running editor holds the journal name locked.
bool inUse(int folder, const std::string& name)
{
    const FileDescriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        return true;
    return ::flock(file.get(), LOCK_SH | LOCK_NB) != 0;
}

// The time in a journal's name, for newest first across both kinds.
std::string_view stampOf(std::string_view name) { return name.substr(name.find('-') + 1); }

} // namespace

FileDescriptor openJournalFolder(std::string* chosen) { return openStateFolder("journals", chosen); }

std::unique_ptr<JournalFile> startJournal(int folder) { return JournalFile::create(folder, stampedName("live")); }

void endJournal(JournalFile& journal, int folder, bool unsaved) noexcept
{
    try {
        journal.finish(unsaved, stampedName("exit"));
        if (!unsaved)
            return;
        std::vector<std::string> exits = namesOf(folder, "exit-");
        std::sort(exits.begin(), exits.end(), std::greater<>());
        for (std::size_t i = kKeptExits; i < exits.size(); ++i)
            removeJournal(folder, exits[i]);
    } catch (const std::exception&) {
    }
}

void removeJournal(int folder, const std::string& name) noexcept
{
    try {
        for (const std::string& copy : namesOf(folder, name + ".", ".plg"))
            ::unlinkat(folder, copy.c_str(), 0);
    } catch (const std::exception&) {
    }
    ::unlinkat(folder, name.c_str(), 0);
}

std::vector<std::string> recoverableJournals(int folder)
{
    std::vector<std::string> found = namesOf(folder, "exit-");
    for (std::string& live : namesOf(folder, "live-"))
        if (!inUse(folder, live))
            found.push_back(std::move(live));
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return stampOf(a) > stampOf(b); });
    return found;
}

} // namespace quorvel
