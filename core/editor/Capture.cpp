// The capture: clicks on the picture become the corners of one polygon at a
// time, which the store button appends to the polygon tree.
#include "core/editor/Editor.h"

#include "core/editor/StatusTexts.h"

#include "store/format/PolygonLimits.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"

#include <span>
#include <string>

namespace quorvel {

void Editor::FormCreate()
{
    for (int panel = 0; panel < kPanelCount; ++panel)
        view_.setStatusText(panel, kStartingTexts[panel]);
    state_.PointCount = 0;
    state_.PolygonNumber = -1;
    state_.Capturing = false;
    state_.EditState = EditPhase::Waiting;
    setUpPictureDialog();
    SourcePicture.assign(nullptr);
    view_.setButtonEnabled(ToolButton::btnNewPol, false);
    state_.DataSaved = true;
}

void Editor::FormDestroy() { SourcePicture.assign(nullptr); }

void Editor::clearPoints() { state_.Points.fill(TPoint{}); }

// The count the third panel has always shown: the last slot's index less the
// corners taken, so 100 before the first corner and -1 once all are taken.
void Editor::showPending()
{
    view_.setStatusText(kPanelPending, pendingPointsText(kMaxCorners - 1 - state_.PointCount));
}

void Editor::btnNewPolClick()
{
    editMode_.leave();
    state_.Capturing = true;
    if (state_.EditState == EditPhase::Waiting)
        ++state_.PolygonNumber;
    clearPoints();
    state_.PointCount = 0;
    view_.setStatusText(kPanelPolygon, polygonNumberText(state_.PolygonNumber));
    view_.setStatusText(kPanelState, kStateCapturing);
    showPending();
    state_.EditState = EditPhase::Capturing;
    view_.setButtonEnabled(ToolButton::btnToTree, false);
    journalCapture();
}

void Editor::Image1MouseDown(std::int32_t x, std::int32_t y)
{
    if (!state_.Capturing)
        return;
    // All slots taken: the press is ignored, so that the polygon can still
    // be closed and stored with the corners it has.
    if (state_.PointCount >= kMaxCorners)
        return;
    state_.DataSaved = false;
    TCanvas& canvas = Image1.Canvas();
    cornerMarks_.keep(static_cast<std::size_t>(state_.PointCount), canvas, *Image1.raster(), {x, y},
                      Image1.canvasRenewals());
    canvas.Pen.Mode = TPenMode::pmNot;
    state_.Points[static_cast<std::size_t>(state_.PointCount)] = {x, y};
    // The marker goes first, so the line inverts the pixels of both markers it crosses.
    drawPointMarker(canvas, {x, y});
    if (state_.PointCount <= 0)
        canvas.MoveTo(x, y);
    else
        canvas.LineTo(x, y);
    ++state_.PointCount;
    showPending();
    journalCapture();
}

void Editor::takeBackLastCorner()
{
    if (!state_.Capturing || state_.PointCount <= 0)
        return;
    const auto last = static_cast<std::size_t>(state_.PointCount - 1);
    Raster* raster = Image1.raster();
    if (raster != nullptr && cornerMarks_.onCanvas(last, Image1.canvasRenewals()))
        cornerMarks_.takeBack(last, Image1.Canvas(), *raster, state_.Points[last]);
    state_.Points[last] = TPoint{};
    --state_.PointCount;
    showPending();
    journalCapture();
}

void Editor::Image1DblClick()
{
    // The first press of this double-click has already added the last corner;
    // the closing line runs from it back to the first, in the mode that press set.
    if (state_.Capturing) {
        const TPoint first = state_.Points[0];
        Image1.Canvas().LineTo(first.X, first.Y);
    }
    state_.Capturing = false;
    state_.EditState = EditPhase::Closed;
    view_.setStatusText(kPanelState, kStateClosed);
    view_.setButtonEnabled(ToolButton::btnToTree, true);
    journalCapture();
}

void Editor::Image1MouseMove(std::int32_t x, std::int32_t y)
{
    view_.setStatusText(kPanelX, pointerXText(x));
    view_.setStatusText(kPanelY, pointerYText(y));
}

void Editor::btnToTreeClick()
{
    // One step of the history: undo takes back the polygon, and the root if
    // it was made for it.
    EditHistory::Addition addition(history_);
    // With no top-level node left (an empty file was loaded, or the last root
    // deleted) a new root is made, so that no captured polygon is lost.
    TreeNode* root = tree_.rootNode();
    if (root == nullptr) {
        createRoot(tree_);
        root = tree_.rootNode();
        addition.appended(root);
    }
    // An append that fails ends the store here: the nodes appended so far stay
    // (undo takes them back), and the state and button keep their values.
    TreeNode* polygon = tree_.appendChild(root, polygonLabel(state_.PolygonNumber));
    addition.appended(polygon);
    appendCorners(tree_, polygon, std::span(state_.Points).first(static_cast<std::size_t>(state_.PointCount)));
    state_.Capturing = false;
    clearPoints();
    state_.PointCount = 0;
    view_.setButtonEnabled(ToolButton::btnToTree, false);
    state_.EditState = EditPhase::Waiting;
    view_.setStatusText(kPanelState, kStateWaiting);
    journalCapture();
}

} // namespace quorvel
