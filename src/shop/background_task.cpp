/*
 * Keeps the count with atomic steps, so guards on different threads need no lock.
 */
#include "shop/background_task.h"

PendingTaskGuard::PendingTaskGuard(std::atomic<int32_t>& pending_tasks) : pending_tasks_(pending_tasks) {
  pending_tasks_.fetch_add(1);
}

PendingTaskGuard::~PendingTaskGuard() { pending_tasks_.fetch_sub(1); }
