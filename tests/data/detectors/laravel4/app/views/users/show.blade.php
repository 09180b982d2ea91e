<p>{{ $user->name }}</p>
