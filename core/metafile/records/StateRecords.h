#pragma once

namespace quorvel {

class Gdi;
struct EmfRecord;
struct WmfRecord;

// The records that set one part of the device context from one value (a
// colour, a mode, a point), read by one table that both players share: see
// StateRecords.cpp. Each plays it when the record holds the whole value and
// the value is one the device context takes; any other is ignored, as GDI
// ignores it. False when the record is not one of them.
bool playStateRecord(const EmfRecord& record, Gdi& gdi);
bool playStateRecord(const WmfRecord& record, Gdi& gdi);

} // namespace quorvel
