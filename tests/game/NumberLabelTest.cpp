// Numbers shown with the language's grouping symbol.
#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "io/PropertyStore.h"
#include "scene/EngineFixture.h"
#include "utils/NumberLabel.h"

using namespace TZ2;

namespace
{
const char* const KEY = "CTEXT_DIGIT_GROUPING_SYMBOL";
const std::string EN_SPACE = "\xE2\x80\x82";

// Gives each test fresh string properties, so a symbol set by one test cannot reach the next and
// the entry is missing until UseSymbol is called.
class NumberLabelTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        // Needed by the test that builds its label from a description through the object factory.
        g_App->m_ObjectFactory->SetFactory("NumberLabel", NumberLabel::Factory());
    }

    // Adds or replaces the entry only; a label already showing a number keeps its old text until
    // its next SetNumber.
    void UseSymbol(const std::string& symbol) { g_App->m_BasicProperties->m_StringProperties[KEY] = symbol; }
};
} // namespace

TEST_F(NumberLabelTest, GroupsDigitsInThreesFromTheRightWithTheWholeSymbol)
{
    struct Case
    {
        const char* symbol;
        int number;
        std::string text;
    };
    // Separators go between groups only, so 999999 gets one and no leading comma. The sign is not
    // counted as a digit, or -999 would become "-,999". INT_MIN is here because its magnitude,
    // 2147483648, does not fit an int, so it cannot be negated as one.
    const Case cases[] = {
        {",", 0, "0"},
        {",", 7, "7"},
        {",", 999, "999"},
        {",", 1000, "1,000"},
        {",", 99999, "99,999"},
        {",", 999999, "999,999"},
        {",", 1000000, "1,000,000"},
        {",", 123456789, "123,456,789"},
        {",", INT_MAX, "2,147,483,647"},
        // A sign, then the grouped magnitude; the smallest int has one too.
        {",", -1, "-1"},
        {",", -999, "-999"},
        {",", -1234, "-1,234"},
        {",", INT_MIN, "-2,147,483,648"},
        {".", 1234567, "1.234.567"},
        // "_" stands for an en space, inserted as its three bytes in order.
        {"_", 1234567, "1" + EN_SPACE + "234" + EN_SPACE + "567"},
        {"_", 100, "100"},
        {"", 1234567, "1234567"},
        {"'.", 1234, "1'.234"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.number));
        UseSymbol(c.symbol);
        SmartPtr<NumberLabel> label(new NumberLabel());
        label->SetNumber(c.number);
        EXPECT_EQ(std::string(label->GetText()), c.text);
        // The number is kept apart from the text, so grouping does not alter it.
        EXPECT_EQ(label->GetNumber(), c.number);
    }
}

TEST_F(NumberLabelTest, AMissingEntryGivesNoSeparatorAndTheSymbolIsReadAtEveryCall)
{
    SmartPtr<NumberLabel> label(new NumberLabel());
    EXPECT_EQ(label->GetNumber(), 0);
    EXPECT_EQ(std::string(label->GetText()), "") << "the constructor sets no text";
    label->SetNumber(12345);
    EXPECT_EQ(std::string(label->GetText()), "12345");

    UseSymbol(",");
    // The number is unchanged on purpose: skipping the update for an equal number would leave
    // "12345" on show.
    label->SetNumber(12345);
    EXPECT_EQ(std::string(label->GetText()), "12,345") << "the same number again shows the new symbol";
    UseSymbol("_");
    label->SetNumber(12345);
    EXPECT_EQ(std::string(label->GetText()), "12" + EN_SPACE + "345");
}

TEST_F(NumberLabelTest, ADescribedLabelShowsItsTextUntilTheFirstNumber)
{
    // Set before the label is built, so the untouched "--" and the later "4,000" are both seen
    // with a symbol in force.
    UseSymbol(",");
    PropertyStore store;
    ASSERT_TRUE(store.ParseFromBuffer("<root><NumberLabel id=\"n\" x=\"10\" y=\"20\" text=\"--\" /></root>"));
    SmartPtr<NumberLabel> label =
        safe_dynamic_cast<NumberLabel>(g_App->m_ObjectFactory->CreateObject(store.GetNode("n").get()));
    // Stops the test here if the factory gave no NumberLabel, since the lines below dereference
    // it.
    ASSERT_TRUE(label);
    EXPECT_EQ(std::string(label->GetText()), "--");
    EXPECT_EQ(label->GetX(), 10);
    EXPECT_EQ(label->GetY(), 20);
    EXPECT_EQ(label->GetNumber(), 0) << "the described text is not read as a number";
    label->SetNumber(4000);
    EXPECT_EQ(std::string(label->GetText()), "4,000");
}
