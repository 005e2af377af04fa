#pragma once

#include <vector>

#include <QString>

#include "library/KeywordIntent.h"

// What a filter by intent may ask: none, each intent alone, and two at once.
inline std::vector<IntentMask> EveryIntentChoice()
{
    std::vector<IntentMask> choices{0};
    for (const IntentRule &rule : IntentRules())
        choices.push_back(IntentBit(rule.intent));
    choices.push_back(IntentBit(Intent::Question) | IntentBit(Intent::Navigation));
    return choices;
}

// Whether a filter asking `choice` (0: no intent) lets the keyword through, by the table.
inline bool ChosenByIntent(const QString &keyword, IntentMask choice)
{
    const IntentMask intents = IntentsOf(keyword);
    return choice ? (intents & choice) != 0 : intents == 0;
}
