// The same alias as Ledger.cpp's for another type: in one batch, a conflicting declaration.
namespace km {
typedef long Id;
Id memberId() {
    return 2;
}
} // namespace km
