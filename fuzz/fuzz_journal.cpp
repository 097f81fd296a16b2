// Fuzz target of the journal, record and marker a save leaves: reads the
// input as each. What reads as whole writes back to the same bytes, and
// never names a file outside the folder it lies in.

#include "base/SaveJournal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(data ? reinterpret_cast<const char*>(data) : "", size);
    savejournal::Journal j;
    if (savejournal::ParseJournal(bytes, j)) {
        if (savejournal::FormatJournal(j) != bytes) std::abort();
        // An earlier version's claim names no backup yet.
        for (const std::string& name : {j.temporary, j.backup}) {
            if (name.empty() && &name != &j.temporary && j.oldSize == 0 && !j.superseded) continue;
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
        }
    }
    savejournal::FileRecord r;
    if (savejournal::ParseRecord(bytes, r)) {
        if (savejournal::FormatRecord(r) != bytes) std::abort();
        if (r.prefix.find('/') != std::string::npos) std::abort();
    }
    savejournal::MarkerSays m;
    if (savejournal::ParseMarker(bytes, m)) {
        if (savejournal::FormatMarker(m) != bytes) std::abort();
        if (m.process <= 0 || m.folder.empty() || m.folder.front() != '/' || m.prefix.find('/') != std::string::npos)
            std::abort();
    }
    // The input as a name in a folder: a leftover's, a marker's or a record's.
    const std::string_view name = bytes.substr(0, 255);
    savejournal::Leftover l;
    if (savejournal::ParseLeftover(name, l) &&
        (l.prefixLength > name.size() || l.process <= 0 || (!l.run.empty() && l.run.size() != 12)))
        std::abort();
    std::string markerPrefix;
    if (savejournal::ParseMarkerName(name, markerPrefix) && markerPrefix.find('/') != std::string::npos) std::abort();
    std::string recordPrefix;
    if (savejournal::RecordProcess(name, recordPrefix) > 0 && name.substr(0, recordPrefix.size()) != recordPrefix)
        std::abort();
    return 0;
}
