/*
 * Deep copies of descriptor values: a single text copies its string, and a list duplicates every
 * element recursively into new owned elements.
 */
#include "framework/core/DataElement.h"

std::unique_ptr<DataElement> SingleDataElement::Duplicate() const
{
    return std::make_unique<SingleDataElement>(mString);
}

std::unique_ptr<DataElement> ListDataElement::Duplicate() const
{
    auto copy = std::make_unique<ListDataElement>();
    copy->CopyFrom(*this);
    return copy;
}

void ListDataElement::CopyFrom(const ListDataElement& other)
{
    // Without this check, clearing the vector would destroy the source before it is copied.
    if (&other == this)
        return;
    mElementVector.clear();
    mElementVector.reserve(other.mElementVector.size());
    for (const auto& element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
}
