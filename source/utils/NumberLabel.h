#pragma once

#include <memory>

#include "sprite/Label.h"

// A label that holds an integer and shows it with the current language's
// digit-grouping symbol ("CTEXT_DIGIT_GROUPING_SYMBOL"): 1,000,000 in one
// language, 1 000 000 in another. Scores, coins, counts and prices use it.
class NumberLabel : public TZ2::Label
{
public:
    // Builds number labels without a font, then SetProperties; Setup does nothing.
    static std::shared_ptr<TZ2::Factory> Factory();

    // At (0, 0), no max size, auto width; the text stays unset until SetNumber.
    explicit NumberLabel(std::shared_ptr<TZ2::Font> font = nullptr);
    ~NumberLabel() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Number labels take no Lua setup.
    void Setup(const TZ2::LuaVar& table) override;

    // Stores the number and shows it grouped, reading the symbol anew each
    // time, so a changed language shows at the next call.
    void SetNumber(int number);
    // The stored number, never one read back from the text.
    int GetNumber() const { return m_Number; }

protected:
    int m_Number = 0;
};
