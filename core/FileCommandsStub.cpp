// Placeholder until the redraw and the polygon file commands land; removed with them.
#include "core/Editor.h"

namespace quorvel {

void Editor::btnRefreshClick() {}
void Editor::btnGuardarClick() {}
void Editor::SpeedButton1Click() {}
void Editor::btnSalirClick() { view_.closeMainWindow(); }
bool Editor::FormCloseQuery() { return true; }

} // namespace quorvel
