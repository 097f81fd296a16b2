#pragma once
// A test that opens foreign drawings: a folder of its own with the data
// folder in it, the messages told recorded, and the process-wide values an
// open changes (the data folder, the scale readout) put back afterwards.

#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"
#include "model/Notify.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ImportTestFixture : public ::testing::Test {
protected:
    ScratchFolder scratch{"orvik-import"};
    const std::filesystem::path folder = scratch.path();
    RecordingNotifier notifier;

    void SetUp() override
    {
        std::filesystem::create_directories(folder / "data");
        savedDataFolder_ = DataFolder;
        savedScale_ = ScaleDenominator;
        DataFolder = (folder / "data").string();
        SetNotifier(&notifier);
    }
    void TearDown() override
    {
        SetNotifier(nullptr);
        DataFolder = savedDataFolder_;
        ScaleDenominator = savedScale_;
    }

private:
    std::string savedDataFolder_;
    int savedScale_ = 0;
};
