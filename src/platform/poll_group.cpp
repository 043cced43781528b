/*
 * Keeps an epoll set whose own descriptor can be polled in place of its members.
 */
#include "platform/poll_group.h"

#include <sys/epoll.h>

namespace keldo {

PollGroup::PollGroup() : fd_(::epoll_create1(EPOLL_CLOEXEC)) {}

void PollGroup::Add(int member) {
  if (!fd_.valid() || member < 0) return;
  struct epoll_event event {};
  // epoll reports hang-ups and errors unasked, so EPOLLIN is enough.
  event.events = EPOLLIN;
  event.data.fd = member;
  ::epoll_ctl(fd_.get(), EPOLL_CTL_ADD, member, &event);
}

void PollGroup::Remove(int member) {
  if (!fd_.valid() || member < 0) return;
  ::epoll_ctl(fd_.get(), EPOLL_CTL_DEL, member, nullptr);
}

}  // namespace keldo
