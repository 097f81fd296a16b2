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
    // None is taken that no folder can hold.
    const std::string_view name = bytes.substr(0, 255);
    const bool holdable = name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
    savejournal::Leftover l;
    if (savejournal::ParseLeftover(name, l) && (!holdable ||
        l.prefixLength > name.size() || l.process <= 0 || (!l.run.empty() && l.run.size() != 12)))
        std::abort();
    std::string markerPrefix;
    if (savejournal::ParseMarkerName(name, markerPrefix) && !holdable) std::abort();
    std::string recordPrefix;
    if (savejournal::RecordProcess(name, recordPrefix) > 0 &&
        (!holdable || name.substr(0, recordPrefix.size()) != recordPrefix))
        std::abort();
    long process = 0;
    std::string random;
    if (savejournal::ParseTrail(name, process, random) && (!holdable || process <= 0)) std::abort();
    return 0;
}
