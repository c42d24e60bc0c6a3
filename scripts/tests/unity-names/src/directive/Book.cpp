/*
 * Calls total unqualified, reaching book::total through Book.h's using directive, so it yields 2.
 */
#include "Book.h"

int bookTotal() {
    return total(1);
}
