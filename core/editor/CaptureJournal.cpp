// The capture as the recovery journal keeps it, and given back from it.
#include "core/editor/Editor.h"

#include "core/editor/StatusTexts.h"
#include "core/journal/JournalReplay.h"
#include "core/journal/TreeJournal.h"

#include <algorithm>
#include <new>

namespace quorvel {

void Editor::journalCapture() noexcept
{
    if (journal_ == nullptr)
        return;
    try {
        const auto count = static_cast<std::size_t>(std::clamp(state_.PointCount, 0, kMaxCorners));
        CaptureRecord capture{state_.PolygonNumber,
                              char(state_.EditState),
                              state_.Capturing,
                              {state_.Points.begin(), state_.Points.begin() + std::ptrdiff_t(count)}};
        journal_->captureChanged(capture);
    } catch (const std::bad_alloc&) {
        journal_->file().markBroken();
    }
}

void Editor::recoverCapture(const RecoveredWork& work)
{
    const CaptureRecord& capture = work.capture;
    clearPoints();
    const std::size_t count = std::min(capture.corners.size(), state_.Points.size());
    std::copy_n(capture.corners.begin(), count, state_.Points.begin());
    state_.PointCount = std::int32_t(count);
    state_.PolygonNumber = capture.polygonNumber;
    state_.EditState = EditPhase(capture.phase);
    state_.Capturing = capture.capturing;
    state_.DataSaved = false;
    view_.setStatusText(kPanelPolygon, polygonNumberText(state_.PolygonNumber));
    view_.setStatusText(kPanelState,
                        state_.EditState == EditPhase::Capturing    ? kStateCapturing
                            : state_.EditState == EditPhase::Closed ? kStateClosed
                                                                    : kStateWaiting);
    showPending();
    view_.setButtonEnabled(ToolButton::btnToTree, state_.EditState == EditPhase::Closed);
    journalCapture();
}

} // namespace quorvel
