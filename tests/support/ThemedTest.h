#pragma once

#include "support/ColorSchemeSwitch.h"
#include "widgets/Theme.h"

#include <gtest/gtest.h>

// A test that starts from the light theme of the fixed light palette and
// leaves the theme light again; for executables linked with verbatrix_ui.
class ThemedTest : public ::testing::Test
{
protected:
    void SetUp() override { switchTo(false); }
    void TearDown() override
    {
        scheme.toLight();
        reapplyTheme();
    }

    // Switches the scheme and recomputes the theme colours at once, whether
    // or not anything follows the palette signal.
    void switchTo(bool dark)
    {
        if (dark)
            scheme.toDark();
        else
            scheme.toLight();
        recomputeThemeColors();
    }

    ColorSchemeSwitch scheme;
};
