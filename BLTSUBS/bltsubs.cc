// Not written yet: each entry point fails as an illegal function call.
#include "BLTSUBS/bltsubs.h"
#include "platform/errors.h"

void LoadScores(std::string&, std::string&, ScoreEntry*) { Fail(5, __func__); }
void RecordScore(int32_t) { Fail(5, __func__); }
void WriteBulletins(const std::string&, const std::string&, const ScoreEntry*) { Fail(5, __func__); }
std::string ColourBulletinName(const std::string&) { Fail(5, __func__); }
void AskTopTen(const std::string&) { Fail(5, __func__); }
