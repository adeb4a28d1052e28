#pragma once

#include <functional>
#include <memory>

// A window made the first time it is asked for and kept from then on: most
// starts never open the windows behind a menu, and making them costs time
// and memory at start-up.
template <class Form>
class TFormOnDemand {
public:
    Form& Get() {
        if (!FForm) FForm = std::make_unique<Form>();
        return *FForm;
    }
    // Where a window that shows it asks for it.
    std::function<Form&()> Source() {
        return [this]() -> Form& { return Get(); };
    }

private:
    std::unique_ptr<Form> FForm;
};
