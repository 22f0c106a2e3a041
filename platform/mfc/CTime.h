// CTime: a point in time in seconds (time_t), shown in local time, as MFC's class.
#pragma once
#include <ctime>

#include "CString.h"

#undef GetCurrentTime

class CTime {
public:
    CTime() = default;
    explicit CTime(std::time_t t) : m_time(t) {}
    // Local time fields; fields out of range carry over (month 13 is January of the next year).
    CTime(int year, int month, int day, int hour, int minute, int second);
    explicit CTime(const FILETIME& fileTime);
    explicit CTime(const SYSTEMTIME& systemTime);
    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const { return local().tm_year + 1900; }
    int GetMonth() const { return local().tm_mon + 1; }
    int GetDay() const { return local().tm_mday; }
    int GetHour() const { return local().tm_hour; }
    int GetMinute() const { return local().tm_min; }
    int GetSecond() const { return local().tm_sec; }
    // strftime codes ("%y/%m/%d %H:%M:%S"), in local time.
    CString Format(const wchar_t* format) const;
    bool operator==(const CTime& t) const { return m_time == t.m_time; }
    bool operator!=(const CTime& t) const { return m_time != t.m_time; }
    bool operator<(const CTime& t) const { return m_time < t.m_time; }

private:
    std::tm local() const;
    std::time_t m_time = 0;
};
