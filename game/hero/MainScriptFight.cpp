// Fights with the boss, the hero's death, the fail and the win.
// Not built yet: every operation here does nothing until fights, wins and fails arrive.
#include "game/hero/MainScript.h"

namespace lineup {

void MainScript::WinRun(float /*dt*/)
{
}

void MainScript::FightExchange(float /*dt*/)
{
}

void MainScript::ShowFailScreen()
{
}

void MainScript::StartTheFight()
{
}

void MainScript::Fail()
{
}

void MainScript::Win()
{
}

void MainScript::FakeWin(const Vec3& /*centerPos*/)
{
}

void MainScript::FakeFail()
{
}

void MainScript::SetDead()
{
}

void MainScript::SetZombiesStop()
{
}

void MainScript::SetZombiesWin()
{
}

} // namespace lineup
