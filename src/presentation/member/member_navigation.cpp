#include "presentation/member/member_navigation.h"

#include "core/navigation/navigator.h"
#include "data/database/tables/members_table.h"
#include "presentation/member/member_card_screen.h"

namespace tavrel {

void openMemberCard(QWidget* from, state::ProviderContainer& container, const MemberData& member)
{
    if (Navigator* navigator = Navigator::of(from))
        navigator->push(new MemberCardScreen(container, member));
}

} // namespace tavrel
