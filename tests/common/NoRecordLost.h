#pragma once
// Checks that a test gives back every record it made. Declare it before the
// harness: the harness and its drawing go first, and then no record may be
// left over. A record left over was lost by whoever held it last (an undo
// step forgotten without being freed, say); in the leak checker's build its
// values are reported as leaked too.

#include "model/EntityList.h"

#include <gtest/gtest.h>

#include <cstddef>

class NoRecordLost {
public:
    NoRecordLost() = default;
    ~NoRecordLost() { EXPECT_EQ(CEntityList::RecordsInUse(), atStart_) << "records left over after the drawing went"; }
    NoRecordLost(const NoRecordLost&) = delete;
    NoRecordLost& operator=(const NoRecordLost&) = delete;

private:
    std::size_t atStart_ = CEntityList::RecordsInUse();
};
