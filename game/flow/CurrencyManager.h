#pragma once
// The one place that changes the gem balance (the progress record's `gem`).

class CurrencyManager {
public:
    /// The balance; 0 while no records are loaded.
    static int gem();
    /// Writes the balance without saving.
    static void SetGem(int value);
    /// Takes `amount` when the balance covers it: saves and animates the counter, true. False
    /// (nothing changed) when the balance is smaller.
    static bool SpendGem(int amount);
    /// Adds `amount`, animates the counter and saves.
    static void GainGem(int amount);
};
