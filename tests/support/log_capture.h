// raylib's log lines, kept while a LogCapture lives: from the lowest level asked for upward
#pragma once

#include "raylib.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

class LogCapture {
  public:
    explicit LogCapture(int lowestLevel = LOG_ALL) : lowest(lowestLevel)
    {
        active = this;
        SetTraceLogCallback(Keep);
    }
    ~LogCapture()
    {
        SetTraceLogCallback(nullptr);
        active = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<std::string> lines;

    // Every line kept, one after the other
    std::string Text() const
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + '\n';
        return text;
    }

  private:
    int lowest;
    static inline LogCapture *active = nullptr;

    static void Keep(int level, const char *text, va_list args)
    {
        if (active == nullptr || level < active->lowest) return;
        char line[512];
        std::vsnprintf(line, sizeof(line), text, args);
        active->lines.emplace_back(line);
    }
};
