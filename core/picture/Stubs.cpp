// Readers and commands not built yet; each is replaced by its own file.
#include "core/Editor.h"
#include "core/picture/Dib.h"
#include "core/picture/PictureReaders.h"

#include "store/Failure.h"

namespace quorvel {

// Fails each picture read or decode with its kind's fixed message, whatever the bytes, so callers
// meet a Failure and never a null picture; of the editor's commands, one acts, through the view.
std::unique_ptr<Graphic> readBitmap(std::vector<std::uint8_t>) { throw Failure("Bitmap image is not valid"); }
std::unique_ptr<Graphic> readIcon(std::vector<std::uint8_t>) { throw Failure("Icon image is not valid"); }
std::unique_ptr<Graphic> readMetafile(std::vector<std::uint8_t>) { throw Failure("Metafile is not valid"); }
std::unique_ptr<Graphic> readJpeg(std::vector<std::uint8_t>) { throw Failure("JPEG error #1"); }
DibImage decodeDib(ByteView, ByteView) { throw Failure("Bitmap image is not valid"); }
DibImage decodePackedDib(ByteView) { throw Failure("Bitmap image is not valid"); }

void Editor::btnRefreshClick() {}
void Editor::btnGuardarClick() {}
void Editor::SpeedButton1Click() {}
// Goes through view_, so the editor itself destroys no window here.
void Editor::btnSalirClick() { view_.closeMainWindow(); }
// Constant: no editor state is consulted before agreeing.
bool Editor::FormCloseQuery() { return true; }

} // namespace quorvel
