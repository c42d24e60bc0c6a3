#pragma once
// A test database for the resident table modules: the modules share program-wide
// state, so every test closes all of them when it ends, whatever it opened.

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

class TableModulesFixture : public ::testing::Test {
protected:
    void TearDown() override;
    /// Rows changed on the test connection so far (INSERT, UPDATE, DELETE).
    int64_t Changes();
    /// The stored value of one column of the row with the key.
    Value Stored(const QString& table, const QString& column, const QString& guid);

    TestDatabase db;
};
