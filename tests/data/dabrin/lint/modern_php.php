<?php
// A file in PHP 7 and 8 syntax, which the 5.x grammars reject.
declare(strict_types=1);

namespace App\Model;

use function strlen;

enum Suit: string
{
    case Hearts = 'H';
}

final class User
{
    public function __construct(private readonly string $name, public ?int $age = null) {}

    public function name(): string
    {
        return $this->name ?? 'anonymous';
    }

    public function compare(User $other): int
    {
        return $this->age <=> $other?->age;
    }
}

$double = fn(int $x): int => $x * 2;
$value = match (true) { default => 1 };
function gen() { yield from [1, 2]; }
$power = 2 ** 10;
$name = User::class;
$anon = new class { };
