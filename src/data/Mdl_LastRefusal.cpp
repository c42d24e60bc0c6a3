/*
 * Keeps one process-wide exception_ptr. Note stores the exception being handled, Take hands it
 * over and empties the slot, and Clear empties it.
 */
#include "data/Mdl_LastRefusal.h"

namespace Mdl_LastRefusal {

namespace {

std::exception_ptr& last() {
    static std::exception_ptr s_last;
    return s_last;
}

} // namespace

void Clear() {
    last() = nullptr;
}

void Note() {
    last() = std::current_exception();
}

std::exception_ptr Take() {
    std::exception_ptr taken = last();
    last() = nullptr;
    return taken;
}

} // namespace Mdl_LastRefusal
