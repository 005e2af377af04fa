#pragma once

#include <QVariant>

#include "crawl/ResultRecord.h"

// A record's status and cause as the library keeps them (the columns status, cause_kind,
// cause_status, cause_address, cause_detail, failed_lookup), read back into a record, so that its
// words are made as for any record. A name this program does not know reads as no cause.
struct StoredStatus
{
    QVariant status;
    QVariant kind;
    QVariant code;
    QVariant address;
    QVariant detail;
    QVariant lookup;
};

ResultRecord StatusRecord(const StoredStatus &stored);
