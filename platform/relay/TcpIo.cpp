/*
 * Runs one asio context on a fixed set of threads, with a work guard keeping them alive while
 * idle.
 */
#include "TcpIo.h"

TcpIo::TcpIo(int count) : work(asio::make_work_guard(context)) {
    for (int i = 0; i < count; ++i)
        threads.emplace_back([this] { context.run(); });
}

TcpIo::~TcpIo() {
    work.reset();
    context.stop();
    for (auto &t : threads)
        t.join();
}

std::shared_ptr<TcpIo> TcpIo::Shared() {
    static std::shared_ptr<TcpIo> shared = std::make_shared<TcpIo>(1);
    return shared;
}
