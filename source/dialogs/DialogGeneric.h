#pragma once

#include <memory>

#include "dialogs/DialogQuarrix.h"

// A game dialog with no behaviour of its own: its content comes from its
// description, its reactions from its script's "handleCommand". It shows at
// once, with the show sound and the optional darkening.
class DialogGeneric : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogGeneric();
    ~DialogGeneric() override;
};
