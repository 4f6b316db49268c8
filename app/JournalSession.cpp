#include "JournalSession.h"

#include "core/editor/Editor.h"
#include "core/file/WholeFile.h"
#include "core/journal/JournalFolder.h"
#include "core/journal/JournalReplay.h"
#include "store/tree/PolygonTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace quorvel {

namespace {

// The bytes of the journal name in folder; nothing when it cannot be read.
std::string readJournal(const std::string& folder, const std::string& name)
{
    try {
        const std::vector<std::uint8_t> bytes = readPlainFile(folder + "/" + name);
        return {bytes.begin(), bytes.end()};
    } catch (const std::exception&) {
        return {};
    }
}

// Whether the picture a journal names is still there as it was loaded.
bool pictureUnchanged(const PictureRecord& picture)
{
    struct stat info {};
    return ::stat(picture.path.c_str(), &info) == 0 && std::uint64_t(info.st_size) == picture.size
        && std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec == picture.modifiedNs;
}

} // namespace

bool journalWanted()
{
    const char* setting = std::getenv("QUORVEL_JOURNAL");
    return setting == nullptr || std::string_view(setting) != "off";
}

JournalSession::JournalSession(PolygonTree& tree, Editor& editor) : editor_(editor), folder_(openJournalFolder())
{
    if (folder_.valid())
        file_ = startJournal(folder_.get());
    if (file_ == nullptr) {
        std::fprintf(stderr, "QuorvelEditor: no recovery journal, unsaved work is not protected: %s\n",
                     std::strerror(errno));
        return;
    }
    journal_ = std::make_unique<TreeJournal>(tree, *file_);
    editor_.setJournal(journal_.get());
}

JournalSession::~JournalSession()
{
    editor_.setJournal(nullptr);
    journal_.reset();
}

void JournalSession::flush() noexcept
{
    if (file_ != nullptr)
        file_->flushNow();
}

void JournalSession::reportFault() noexcept
{
    if (file_ == nullptr || faultReported_ || file_->healthy())
        return;
    faultReported_ = true;
    std::fprintf(stderr,
                 "QuorvelEditor: the recovery journal %s cannot be written: unsaved work is no longer protected\n",
                 file_->name().c_str());
}

void JournalSession::end(bool unsaved) noexcept
{
    if (file_ == nullptr)
        return;
    editor_.setJournal(nullptr);
    journal_.reset();
    endJournal(*file_, folder_.get(), unsaved);
    file_.reset();
}

int listRecoverableWork(std::FILE* out)
{
    std::string chosen;
    const FileDescriptor folder = openJournalFolder(&chosen);
    if (!folder.valid()) {
        std::fprintf(stderr, "QuorvelEditor: cannot open the journal folder: %s\n", std::strerror(errno));
        return 1;
    }
    const std::vector<std::string> names = recoverableJournals(folder.get());
    if (names.empty())
        std::fprintf(out, "No unsaved work to recover in %s\n", chosen.c_str());
    int number = 0;
    for (const std::string& name : names) {
        PolygonTree tree;
        const RecoveredWork work = replayJournal(readJournal(chosen, name), tree, chosen + "/" + name);
        std::fprintf(out, "%d  %s  %s, %zu nodes, %zu corners being captured%s%s\n", ++number, name.c_str(),
                     name.starts_with("exit-") ? "discarded at an exit" : "left by a crash", tree.nodeCount(),
                     work.capture.corners.size(), work.damaged ? ", damaged at its end" : "",
                     work.picture ? (", picture " + work.picture->path).c_str() : "");
    }
    return 0;
}

RecoveryOutcome recoverWork(int number, PolygonTree& tree, Editor& editor)
{
    RecoveryOutcome outcome;
    std::string chosen;
    const FileDescriptor folder = openJournalFolder(&chosen);
    const std::vector<std::string> names
        = folder.valid() ? recoverableJournals(folder.get()) : std::vector<std::string>();
    if (number < 1 || std::size_t(number) > names.size()) {
        outcome.message = "No journal numbered " + std::to_string(number) + "; QuorvelEditor --recover lists them";
        return outcome;
    }
    outcome.journal = names[std::size_t(number) - 1];
    const RecoveredWork work
        = replayJournal(readJournal(chosen, outcome.journal), tree, chosen + "/" + outcome.journal);
    if (!work.known) {
        outcome.message = "The journal " + outcome.journal + " cannot be read";
        return outcome;
    }
    editor.recoverCapture(work);
    outcome.recovered = true;
    if (work.damaged)
        outcome.message = "The journal " + outcome.journal + " is damaged at its end: what came before is recovered";
    if (work.picture && pictureUnchanged(*work.picture))
        outcome.picture = work.picture->path;
    else if (work.picture)
        outcome.message
            = "The picture " + work.picture->path + " is gone or changed: the polygons are recovered without it";
    return outcome;
}

void forgetRecoveredJournal(const std::string& journal) noexcept
{
    const FileDescriptor folder = openJournalFolder();
    if (folder.valid())
        removeJournal(folder.get(), journal);
}

} // namespace quorvel
