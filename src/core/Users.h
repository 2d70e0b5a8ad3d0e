#pragma once

#include <QString>
#include <vector>

// The users loaded from Dostup.dat at start-up: at most ten, in file order.
struct UserEntry
{
    QString code, name, password, access;
};

struct UserTable
{
    static constexpr int MaxUsers = 10;
    std::vector<UserEntry> users;
};

