/*
 * Checks how the integer and decimal validators sort typed text into acceptable, unfinished and
 * invalid, and how they turn it into numbers. Each test sets a mode and a range, then runs a table
 * of inputs through expectStates. A number outside the range counts as unfinished rather than
 * invalid, so a user can still type on or correct it.
 */
#include "widgets/GDoubleValidator.h"
#include "widgets/GIntValidator.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ValidateCase {
    const char* input;
    QValidator::State state;
};

// Each input is copied into a fresh QString because validate() takes it by reference and may
// rewrite it; the cursor is placed at the end, as after typing.
template <typename Validator>
void expectStates(const Validator& validator, std::initializer_list<ValidateCase> cases)
{
    for (const ValidateCase& c : cases) {
        SCOPED_TRACE(c.input);
        QString input = QString::fromUtf8(c.input);
        int pos = int(input.size());
        EXPECT_EQ(validator.validate(input, pos), c.state);
    }
}

constexpr auto A = QValidator::Acceptable;
constexpr auto I = QValidator::Intermediate;
constexpr auto N = QValidator::Invalid;

} // namespace

TEST(GIntValidator, PercentModeTakesAnOptionalSignAfterTheDigits)
{
    GIntValidator validator(true, false);
    validator.setRange(0, 100);
    expectStates(validator, {{"50", A}, {"50%", A}, {"50 %", A}, {"0", A}, {"100 %", A}, {"%", I}, {"", I},
                             {"150", I}, {"-", N}, {"-5", N}, {"5x", N}, {"5 % ", N}, {"5.5", N}});
    EXPECT_EQ(validator.toInt(QStringLiteral("50 %")), 50);
    EXPECT_EQ(validator.toInt(QStringLiteral("50%")), 50);
    EXPECT_EQ(validator.toInt(QStringLiteral("%")), 0);
}

TEST(GIntValidator, MinusSignOnlyWhenTheRangeReachesBelowZero)
{
    GIntValidator validator(false, false);
    validator.setRange(0, 1000);
    expectStates(validator, {{"-", N}, {"-3", N}, {"7", A}, {"7 %", N}});
    validator.setRange(-10, 10);
    expectStates(validator, {{"-", I}, {"-3", A}, {"-10", A}, {"-11", I}, {"3-", N}});
    EXPECT_EQ(validator.toInt(QStringLiteral("-3")), -3);
}

TEST(GIntValidator, PowerOfTwoModeSnapsBeforeTheRangeCheck)
{
    GIntValidator validator(false, true);
    validator.setRange(1, 100);
    // The snapped number is what meets the range: 90 becomes 64 and passes, 100 becomes 128 and
    // does not.
    expectStates(validator, {{"90", A}, {"100", I}, {"3", A}, {"0", I}, {"2000000000", I}});
    EXPECT_EQ(validator.toInt(QStringLiteral("90")), 64);
    EXPECT_EQ(validator.toInt(QStringLiteral("3")), 4);
    EXPECT_EQ(validator.toInt(QStringLiteral("100")), 128);
    QString input = QStringLiteral("90");
    int pos = 2;
    validator.validate(input, pos);
    EXPECT_EQ(input, QStringLiteral("90"));
}

TEST(GIntValidator, NumberTooLongForAnIntIsNotTakenAsZero)
{
    GIntValidator validator(false, false);
    validator.setRange(0, 1000);
    // QString::toInt returns 0 when a number does not fit, and 0 lies within this range, so the
    // failure itself has to be noticed. Length alone cannot decide: thirteen digits that amount to
    // 5 are acceptable.
    expectStates(validator, {{"99999999999", I}, {"0000000000005", A}});
    GIntValidator percent(true, false);
    percent.setRange(0, 1000);
    expectStates(percent, {{"99999999999 %", I}});
}

TEST(GDoubleValidator, CommaBecomesThePointInTheInputItself)
{
    GDoubleValidator validator(false);
    validator.setRange(0.0, 100.0);
    QString input = QStringLiteral("2,5");
    int pos = 3;
    EXPECT_EQ(validator.validate(input, pos), A);
    EXPECT_EQ(input, QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(validator.toDouble(input), 2.5);

    // A minus sign passes whatever the range; the range only decides acceptable.
    expectStates(validator, {{"2.", I}, {"-", I}, {"-2", I}, {".5", I}, {"", I}, {"100.0", A}, {"100.01", I},
                             {"2.5.", N}, {"2e3", N}, {"2 %", N}});
}

TEST(GDoubleValidator, PercentModeAndItsSwitch)
{
    GDoubleValidator validator(true);
    validator.setRange(0.0, 100.0);
    expectStates(validator, {{"12.5 %", A}, {"12.5%", A}, {"%", I}, {"12,5 %", A}});
    EXPECT_DOUBLE_EQ(validator.toDouble(QStringLiteral("12.5 %")), 12.5);
    // The switch changes which texts are allowed but keeps the range, so 12.5 stays acceptable
    // while the percent sign becomes invalid.
    validator.setPercentMode(false);
    expectStates(validator, {{"12.5 %", N}, {"12.5", A}});
    EXPECT_DOUBLE_EQ(validator.toDouble(QStringLiteral("oops")), 0.0);
}
