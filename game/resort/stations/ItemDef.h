#pragma once
// An item that passes from a station through the merchant's hands to a customer.
#include <string>

struct ItemDef
{
    std::wstring name;
    std::wstring image;    // the image name, the same as the name
    std::wstring activity; // the activity the item satisfies
    int heart = 0;         // 2 blue heart, 1 red heart, once handed over
    int money = 0;
    int moneyCopy = 0;
    bool preparedByVendor = false; // the vendor's service bonus applies, the merchant's blue heart not
};
