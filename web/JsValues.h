#pragma once

// What the page's bindings share: C++ lists and buffers handed to JavaScript
// as arrays and typed-array views, and the stand-in setter of value-object
// fields that only ever go out to the page.
//
// Provides: jsArray, byteView, ignoreFromPage.
// Relies on: emscripten's embind (val, typed_memory_view).
// Limits: a view points into the module's memory; it is read at once, before
// the module's memory can grow and before the game changes what it shows.

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>

namespace camduel::web {

// A JavaScript array of the values, each converted as embind converts its
// type (value objects become plain objects).
template <class List>
emscripten::val jsArray(const List& list) {
    return emscripten::val::array(list.begin(), list.end());
}

// A Uint8Array over `size` bytes of the module's memory.
inline emscripten::val byteView(const std::uint8_t* bytes, std::size_t size) {
    return emscripten::val(emscripten::typed_memory_view(size, bytes));
}

// Value objects need a setter per field; fields computed for the page
// (arrays, views) are never read back from it.
template <class Owner>
void ignoreFromPage(Owner&, emscripten::val) {}

}  // namespace camduel::web
