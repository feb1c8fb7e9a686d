#pragma once

#include "core/GGlobalIgnoreList.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

// Every validation test starts and ends with nothing ignored, in a settings
// store of its own (the persistent ignore list lives there).
class ValidationTest : public ::testing::Test
{
protected:
    void SetUp() override { GGlobalIgnoreList::instance()->resetAll(); }
    void TearDown() override { GGlobalIgnoreList::instance()->resetAll(); }

    SettingsSandbox settings;
};
