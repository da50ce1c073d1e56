// A root state holder for view tests: the first event publishes the locale
// and a navigation to `firstRoute`; tests publish further states directly.
#pragma once

#include "core/buses/app_event.h"
#include "features/application/presentation/bloc/app_state.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QString>

#include <variant>

class FakeAppBloc : public Bloc<AppEvent, AppState> {
public:
    explicit FakeAppBloc(std::optional<AppRoutes> firstRoute = AppRoutes::welcome)
        : Bloc(AppState::initial()), m_firstRoute(firstRoute) {}

    void publish(AppState state) { emitState(std::move(state)); }
    int handled = 0;

protected:
    QCoro::Task<void> onEvent(AppEvent event) override {
        ++handled;
        if (std::holds_alternative<AppEvent::Init>(event.value) && m_firstRoute) {
            emitState(state().withEffect(AppEffect::navigate(*m_firstRoute)));
        }
        co_return;
    }

private:
    std::optional<AppRoutes> m_firstRoute;
};
