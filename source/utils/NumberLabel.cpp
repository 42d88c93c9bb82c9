/*
 * A label that shows an integer with its digits grouped, keeping the number beside the text made
 * from it.
 */
#include "utils/NumberLabel.h"

#include <string>

#include "core/ObjectFactory.h"
#include "core/Utils.h"

using namespace TZ2;

namespace
{
const char* const GROUPING_SYMBOL_KEY = "CTEXT_DIGIT_GROUPING_SYMBOL";
}

std::shared_ptr<TZ2::Factory> NumberLabel::Factory() { return std::make_shared<NodeFactory<NumberLabel>>(); }

NumberLabel::NumberLabel(std::shared_ptr<Font> font) : Label(std::move(font), 0, 0, 0, 0, WRAP_AUTO_WIDTH) {}

NumberLabel::~NumberLabel() = default;

void NumberLabel::SetProperties(PropertyNode* node) { Label::SetProperties(node); }

// The table is ignored, and the base's Setup is not called.
void NumberLabel::Setup(const LuaVar&) {}

void NumberLabel::SetNumber(int number)
{
    m_Number = number;
    const std::string symbol = Utils::GetDigitGroupingSymbol(GROUPING_SYMBOL_KEY);
    // The magnitude in unsigned arithmetic, so that INT_MIN has one too.
    const unsigned int magnitude =
        number < 0 ? 0u - static_cast<unsigned int>(number) : static_cast<unsigned int>(number);
    // Only digits are grouped and the sign is put in front afterwards; with a comma as symbol,
    // -1234567 becomes "-1,234,567".
    std::string text = Utils::ToNumberString(magnitude, symbol);
    if (number < 0)
        text.insert(0, "-");
    SetText(text);
}
